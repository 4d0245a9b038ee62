// Commands by number. A target maps command identifiers to a handler and, if
// it likes, an update handler that enables or checks the command's menu item
// and button. A route offers a command to its targets in order (active view,
// its document, the child frame, the application and main frame); the first
// target that maps the command takes it.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

struct CommandUi {
    bool enabled = true;
    bool checked = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // true when this target maps the command (and has run its handler).
    bool OnCommand(int id);
    // true when this target maps the command; *ui then holds its state.
    bool OnUpdateCommandUi(int id, CommandUi* ui);
    bool HandlesCommand(int id) const { return m_map.count(id) != 0; }

protected:
    void MapCommand(int id, std::function<void()> handler, std::function<void(CommandUi&)> update = {});

private:
    struct Entry {
        std::function<void()> handler;
        std::function<void(CommandUi&)> update;
    };
    std::unordered_map<int, Entry> m_map;
};

using CommandRoute = std::vector<CommandTarget*>;  // null entries are skipped

// true when some target took the command.
bool RouteCommand(const CommandRoute& route, int id);
// The first mapping target decides; a command no target maps is disabled.
CommandUi QueryCommandUi(const CommandRoute& route, int id);
