// The orvel program: the application with the machine views in its windows.
#include "shell/child_frame.h"
#include "shell/orvel_app.h"
#include "views/pane_factory.h"

int main(int argc, char** argv) {
    CChildFrame::SetPaneFactory(CreateMachinePane);
    return OrvelMain(argc, argv);
}
