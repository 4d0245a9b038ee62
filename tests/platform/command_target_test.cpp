/*
 * Checks command routing. Targets register a handler and an optional UI updater under an id.
 * RouteCommand gives a command to the first target on the route that maps it, and QueryCommandUi
 * reads enabled and checked from that same target. A null entry on the route is passed over.
 */
#include "platform/command_target.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Target : CommandTarget {
    Target(std::string* log, char name) : log(log), name(name) {}
    void Map(int id, bool checked) {
        MapCommand(id, [this, id] { *log += name + std::to_string(id); },
                   [checked](CommandUi& ui) { ui.checked = checked; });
    }
    // A command mapped without an updater still reads back as enabled and unchecked (case 3
    // below).
    void MapWithoutUpdate(int id) { MapCommand(id, [this, id] { *log += name + std::to_string(id); }); }
    std::string* log;
    char name;
};

TEST(CommandRouting, TheFirstTargetOnTheRouteThatMapsACommandTakesIt) {
    std::string log;
    Target view(&log, 'v'), doc(&log, 'd');
    view.Map(1, false);
    doc.Map(1, true);
    doc.Map(2, true);
    doc.MapWithoutUpdate(3);
    const CommandRoute route{&view, nullptr, &doc};
    EXPECT_TRUE(RouteCommand(route, 1));
    EXPECT_TRUE(RouteCommand(route, 2));
    EXPECT_FALSE(RouteCommand(route, 9));
    // Command 1 ran only on view, even though doc maps it too; command 9 ran nothing.
    EXPECT_EQ(log, "v1d2");

    struct Case {
        int id;
        bool enabled, checked;
    } cases[] = {{1, true, false}, {2, true, true}, {3, true, false}, {9, false, false}};
    for (const Case& c : cases) {
        const CommandUi ui = QueryCommandUi(route, c.id);
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
        EXPECT_EQ(ui.checked, c.checked) << c.id;
    }
}
}  // namespace
