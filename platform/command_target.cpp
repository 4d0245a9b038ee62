/*
 * Each target keeps a table from command number to an action and an optional state updater;
 * RouteCommand and QueryCommandUi walk a route in order and stop at the first target whose table
 * holds the number.
 */
#include "platform/command_target.h"

void CommandTarget::MapCommand(int id, std::function<void()> handler, std::function<void(CommandUi&)> update) {
    m_map[id] = Entry{std::move(handler), std::move(update)};
}

bool CommandTarget::OnCommand(int id) {
    auto it = m_map.find(id);
    if (it == m_map.end()) return false;
    // A copy: the handler may remap commands or destroy this target's map entry.
    auto handler = it->second.handler;
    if (handler) handler();
    return true;
}

bool CommandTarget::OnUpdateCommandUi(int id, CommandUi* ui) {
    auto it = m_map.find(id);
    if (it == m_map.end()) return false;
    *ui = CommandUi{};
    // The state is reset to enabled and unchecked first, so a mapped command without an updater
    // reports enabled.
    if (it->second.update) it->second.update(*ui);
    return true;
}

bool RouteCommand(const CommandRoute& route, int id) {
    for (CommandTarget* target : route)
        if (target && target->OnCommand(id)) return true;
    return false;
}

CommandUi QueryCommandUi(const CommandRoute& route, int id) {
    CommandUi ui;
    for (CommandTarget* target : route)
        if (target && target->OnUpdateCommandUi(id, &ui)) return ui;
    ui.enabled = false;
    return ui;
}
