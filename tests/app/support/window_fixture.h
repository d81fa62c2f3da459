#pragma once
// A fresh main window per test, shown offscreen, with scripted file dialogs
// and an answerer for message boxes.
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/gbk_text.h"
#include "app/main_window.h"
#include "app/point_grid.h"
#include "controls.h"
#include "support/temp_dir.h"
#include "window_driver.h"

namespace ostrel::test {

struct WindowFixture {
  explicit WindowFixture(QStringList arguments = {}) {
    StartOptions options;
    options.splash = false;
    options.arguments = std::move(arguments);
    // What the window remembers between runs stays with this test.
    SetWindowStateFile(QString::fromStdString(dir.File("window.ini")));
    window = std::make_unique<MainWindow>(options);
    prompts = std::make_unique<WindowScriptedPrompts>(*window);
    window->SetPrompts(prompts.get());
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowExposed(window.get());
  }
  ~WindowFixture() {
    // Leaving without the save question.
    window->CurrentJob().Modified = false;
  }

  Job& job() { return window->CurrentJob(); }
  // The window's controls by object name.
  template <class T>
  T* control(const char* name) {
    return Control<T>(*window, name);
  }
  QAction* action(const char* name) { return control<QAction>(name); }
  QToolButton* button(const char* name) { return control<QToolButton>(name); }
  PointGridView* grid() { return control<PointGridView>("pointTable"); }
  QPlainTextEdit* listing() { return control<QPlainTextEdit>("listingView"); }
  QLineEdit* searchBox() { return control<QLineEdit>("searchBox"); }
  // The cell's bytes in the job's table.
  const std::string& Cell(int col, int row) { return job().Table.Cell(col, row); }
  void OpenFile(const std::string& path, int filterIndex = 1) {
    prompts->openAnswers.push_back(FileChoice{path, filterIndex});
    action("openJobAction")->trigger();
  }
  // Clicks a cell of the table (data row from 1).
  void ClickCell(int col, int row) {
    const QModelIndex index = grid()->model()->index(row - 1, col);
    grid()->scrollTo(index);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
  }
  // Types into the window's focus widget (the cell editor, once a cell is
  // current). The window's own record of it: offscreen, a window is not
  // always made active again after a message box closes.
  QWidget* Focus() {
    QWidget* focus = window->focusWidget();
    return focus ? focus : window.get();
  }
  void Type(const QString& text) { QTest::keyClicks(Focus(), text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(Focus(), key, modifiers);
  }
  void FocusTable() {
    grid()->setFocus();
    QApplication::processEvents();
  }
  // Runs a real event loop for a moment, so it goes idle and waits (which
  // is when the idle handler runs; QTest::qWait never waits that way).
  static void Idle() {
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
  }

  TempDir dir;
  DialogAnswerer answerer;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<WindowScriptedPrompts> prompts;
};

}  // namespace ostrel::test
