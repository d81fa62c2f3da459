#pragma once
// The pictures of the tool buttons and of the About window, drawn for the
// project in one consistent style (so nothing depends on an icon theme
// being installed).
#include <QIcon>
#include <QPixmap>

namespace ostrel {

enum class ToolIcon { New, Save, Open, Print, Sort, Delete, Clear, Find, Receive, Send };

QIcon MakeToolIcon(ToolIcon kind);
// The About window's logo (101 by 48) and its illustration of an
// instrument on its tripod (128 by 184).
QPixmap MakeAboutLogo();
QPixmap MakeAboutIllustration();
// The program's icon (the window's, and the one the package installs), at
// every size it is rendered in.
QIcon MakeProgramIcon();

}  // namespace ostrel
