// The main window's menus, tool bar and status bar, and which keys belong
// to the menu commands.
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoStack>

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/tool_icons.h"

namespace ostrel {

namespace {

QAction* AddItem(QMenu* menu, const char* objectName, const char* caption,
                 const QKeySequence& shortcut = {}) {
  auto* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(objectName));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

QFrame* Separator(QWidget* bar, int x) {
  auto* line = new QFrame(bar);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(x, 6, 4, 28);
  return line;
}

}  // namespace

// ---- building the window ---------------------------------------------------------

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  fileMenu_ = bar->addMenu(QStringLiteral("文  件"));
  fileMenu_->setObjectName(QStringLiteral("fileMenu"));
  newJobAction_ =
      AddItem(fileMenu_, "newJobAction", "新    建 ", QKeySequence(Qt::CTRL | Qt::Key_N));
  openJobAction_ =
      AddItem(fileMenu_, "openJobAction", "打    开", QKeySequence(Qt::CTRL | Qt::Key_O));
  saveJobAction_ =
      AddItem(fileMenu_, "saveJobAction", "保    存", QKeySequence(Qt::CTRL | Qt::Key_S));
  saveJobAsAction_ = AddItem(fileMenu_, "saveJobAsAction", "另 存 为");
  fileMenu_->addSeparator();
  printAction_ = AddItem(fileMenu_, "printAction", "打    印", QKeySequence(Qt::CTRL | Qt::Key_P));
  fileMenu_->addSeparator();
  importAction_ = AddItem(fileMenu_, "importAction", "导    入");
  exportAction_ = AddItem(fileMenu_, "exportAction", "导    出");
  fileMenu_->addSeparator();
  exitAction_ = AddItem(fileMenu_, "exitAction", "退    出", QKeySequence(Qt::CTRL | Qt::Key_X));

  recordMenu_ = bar->addMenu(QStringLiteral("记  录"));
  recordMenu_->setObjectName(QStringLiteral("recordMenu"));
  sortAction_ = AddItem(recordMenu_, "sortAction", "整   理", QKeySequence(Qt::CTRL | Qt::Key_U));
  deletePointAction_ =
      AddItem(recordMenu_, "deletePointAction", "删   除", QKeySequence(Qt::CTRL | Qt::Key_E));
  clearPointsAction_ =
      AddItem(recordMenu_, "clearPointsAction", "清   空", QKeySequence(Qt::CTRL | Qt::Key_L));
  recordMenu_->addSeparator();
  undoAction_ = AddItem(recordMenu_, "undoAction", "撤   销", QKeySequence(Qt::CTRL | Qt::Key_Z));
  redoAction_ = AddItem(recordMenu_, "redoAction", "重   做", QKeySequence(Qt::CTRL | Qt::Key_Y));
  redoAction_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  undoAction_->setEnabled(false);
  redoAction_->setEnabled(false);
  connect(undoStack_, &QUndoStack::canUndoChanged, undoAction_, &QAction::setEnabled);
  connect(undoStack_, &QUndoStack::canRedoChanged, redoAction_, &QAction::setEnabled);

  transferMenu_ = bar->addMenu(QStringLiteral("通  讯"));
  transferMenu_->setObjectName(QStringLiteral("transferMenu"));
  receiveAction_ = AddItem(transferMenu_, "receiveAction", "接 收 ", QKeySequence(Qt::Key_F9));
  sendAction_ = AddItem(transferMenu_, "sendAction", "发 送 ", QKeySequence(Qt::Key_F10));
  // The settings every transfer asks for, also to be found before one.
  transferMenu_->addSeparator();
  serialSettingsAction_ = AddItem(transferMenu_, "serialSettingsAction", "通讯设置...");

  toolsMenu_ = bar->addMenu(QStringLiteral("工  具"));
  toolsMenu_->setObjectName(QStringLiteral("toolsMenu"));
  userFormatAction_ = AddItem(toolsMenu_, "userFormatAction", "自定义导出数据格式");
  planViewAction_ = AddItem(toolsMenu_, "planViewAction", "平面图", QKeySequence(Qt::Key_F4));
  planViewAction_->setCheckable(true);

  helpMenu_ = bar->addMenu(QStringLiteral("帮  助"));
  helpMenu_->setObjectName(QStringLiteral("helpMenu"));
  aboutAction_ = AddItem(helpMenu_, "aboutAction", "关    于");
  guideAction_ = AddItem(helpMenu_, "guideAction", "使用说明", QKeySequence(Qt::Key_F1));

  connect(newJobAction_, &QAction::triggered, this, &MainWindow::newJob);
  connect(openJobAction_, &QAction::triggered, this, &MainWindow::openJob);
  connect(saveJobAction_, &QAction::triggered, this, &MainWindow::saveJob);
  connect(saveJobAsAction_, &QAction::triggered, this, &MainWindow::saveJobAs);
  connect(printAction_, &QAction::triggered, this, &MainWindow::printJob);
  connect(importAction_, &QAction::triggered, this, &MainWindow::importFile);
  connect(exportAction_, &QAction::triggered, this, &MainWindow::exportFile);
  connect(exitAction_, &QAction::triggered, this, &MainWindow::exitProgram);
  connect(sortAction_, &QAction::triggered, this, &MainWindow::sortPoints);
  connect(deletePointAction_, &QAction::triggered, this, &MainWindow::deletePoint);
  connect(clearPointsAction_, &QAction::triggered, this, &MainWindow::clearPoints);
  connect(receiveAction_, &QAction::triggered, this, &MainWindow::receivePoints);
  connect(sendAction_, &QAction::triggered, this, &MainWindow::sendPoints);
  connect(serialSettingsAction_, &QAction::triggered, this, &MainWindow::changeSerialSettings);
  connect(userFormatAction_, &QAction::triggered, this, &MainWindow::defineUserFormat);
  connect(planViewAction_, &QAction::toggled, this, &MainWindow::showPlanView);
  connect(aboutAction_, &QAction::triggered, this, &MainWindow::showAbout);
  connect(guideAction_, &QAction::triggered, this, &MainWindow::showGuide);
  connect(undoAction_, &QAction::triggered, this, &MainWindow::undoTableChange);
  connect(redoAction_, &QAction::triggered, this, &MainWindow::redoTableChange);
}

void MainWindow::BuildToolBar(QWidget* bar) {
  auto button = [bar](const char* name, int x, ToolIcon icon, const char* tip,
                      const char* status) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 6, 28, 28);
    b->setIcon(MakeToolIcon(icon));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(QString::fromUtf8(tip));
    b->setStatusTip(QString::fromUtf8(status));
    return b;
  };
  newJobButton_ = button("newJobButton", 10, ToolIcon::New, "新建", "新建工作文件");
  saveJobButton_ = button("saveJobButton", 42, ToolIcon::Save, "保存", "工作文件存盘");
  openJobButton_ = button("openJobButton", 74, ToolIcon::Open, "打开", "打开一个工作文件");
  printButton_ = button("printButton", 106, ToolIcon::Print, "打印", "打印工作文件");
  Separator(bar, 145);
  sortButton_ = button("sortButton", 158, ToolIcon::Sort, "整理", "整理刷新点号记录");
  deletePointButton_ =
      button("deletePointButton", 190, ToolIcon::Delete, "删除", "删除一条点号记录");
  clearPointsButton_ =
      button("clearPointsButton", 222, ToolIcon::Clear, "清空", "清空所有点号记录");
  Separator(bar, 263);
  searchBox_ = new QLineEdit(bar);
  searchBox_->setObjectName(QStringLiteral("searchBox"));
  searchBox_->setGeometry(278, 7, 120, 26);
  searchBox_->setFont(SongFont(16));
  searchBox_->setToolTip(QStringLiteral("键入点号名搜索"));
  searchBox_->setStatusTip(QStringLiteral("键入点号名搜索"));
  findButton_ = button("findButton", 408, ToolIcon::Find, "查找", "根据点号名查找点号");
  Separator(bar, 452);
  receiveButton_ = button("receiveButton", 466, ToolIcon::Receive, "接收", "从全站仪输入文件");
  sendButton_ = button("sendButton", 508, ToolIcon::Send, "发送", "向全站仪输出文件");

  connect(newJobButton_, &QToolButton::clicked, this, &MainWindow::newJob);
  connect(saveJobButton_, &QToolButton::clicked, this, &MainWindow::saveJob);
  connect(openJobButton_, &QToolButton::clicked, this, &MainWindow::openJob);
  connect(printButton_, &QToolButton::clicked, this, &MainWindow::printJob);
  connect(sortButton_, &QToolButton::clicked, this, &MainWindow::sortPoints);
  connect(deletePointButton_, &QToolButton::clicked, this, &MainWindow::deletePoint);
  connect(clearPointsButton_, &QToolButton::clicked, this, &MainWindow::clearPoints);
  connect(findButton_, &QToolButton::clicked, this, &MainWindow::findPoint);
  connect(receiveButton_, &QToolButton::clicked, this, &MainWindow::receivePoints);
  connect(sendButton_, &QToolButton::clicked, this, &MainWindow::sendPoints);
  connect(searchBox_, &QLineEdit::returnPressed, this, &MainWindow::findPoint);
  searchBox_->installEventFilter(this);
}

void MainWindow::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("statusBar"));
  statusBar_->setSizeGripEnabled(false);
  statusBar_->setFixedHeight(25);
  panelBox_ = new QWidget(statusBar_);
  auto* row = new QHBoxLayout(panelBox_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  const int widths[3] = {340, 105, 120};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(panelBox_);
    panel->setObjectName(QStringLiteral("statusPanel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedWidth(widths[i]);
    panel->setTextFormat(Qt::PlainText);
    row->addWidget(panel);
    statusPanels_[i] = panel;
  }
  row->addStretch(1);
  // The three panels are wider than the window allows at its start size;
  // like any status bar they are cut at the window's edge instead of
  // widening it.
  row->setSizeConstraint(QLayout::SetNoConstraint);
  panelBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  simpleStatusText_ = new QLabel(statusBar_);
  simpleStatusText_->setObjectName(QStringLiteral("simpleStatusText"));
  simpleStatusText_->setTextFormat(Qt::PlainText);
  simpleStatusText_->hide();
  statusBar_->addWidget(panelBox_, 1);
  statusBar_->addWidget(simpleStatusText_, 1);
  // At the right: the port and rate the next transfer will use.
  portStatus_ = new QLabel(statusBar_);
  portStatus_->setObjectName(QStringLiteral("portStatus"));
  portStatus_->setTextFormat(Qt::PlainText);
  portStatus_->setStatusTip(QStringLiteral("通讯设置：通讯 > 通讯设置..."));
  statusBar_->addPermanentWidget(portStatus_);
  setStatusBar(statusBar_);
}

bool MainWindow::IsHistoryShortcut(const QKeyEvent* event) const {
  const QKeySequence pressed(event->keyCombination());
  for (const QAction* action : {undoAction_, redoAction_}) {
    if (action->shortcuts().contains(pressed)) return true;
  }
  return false;
}

bool MainWindow::IsCommandShortcut(const QKeyEvent* event) const {
  const QKeySequence pressed(event->keyCombination());
  for (const QAction* action :
       {newJobAction_, openJobAction_, saveJobAction_, printAction_, exitAction_, sortAction_,
        deletePointAction_, clearPointsAction_, receiveAction_, sendAction_, guideAction_}) {
    if (action->isEnabled() && action->shortcut() == pressed) return true;
  }
  return false;
}

}  // namespace ostrel
