// The program's icon: the main window, the machine windows and the About box.
#pragma once

#include <QIcon>

QIcon OrvelIcon();
