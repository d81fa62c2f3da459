#pragma once
// A fresh main window per test, shown offscreen, with scripted file dialogs
// and an answerer for message boxes.
#include <QApplication>
#include <QTest>
#include <memory>

#include "app/Zurodo_main.h"
#include "app/gbk_text.h"
#include "app/point_grid.h"
#include "support/temp_dir.h"
#include "window_driver.h"

namespace ostrel::test {

struct WindowFixture {
  explicit WindowFixture(QStringList arguments = {}) {
    StartOptions options;
    options.splash = false;
    options.arguments = std::move(arguments);
    window = std::make_unique<TForm1>(options);
    prompts = std::make_unique<ScriptedPrompts>(*window);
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
  PointGridView* grid() { return window->StringGrid1; }
  // The cell's bytes in the job's table.
  const std::string& Cell(int col, int row) { return job().Table.Cell(col, row); }
  void OpenFile(const std::string& path, int filterIndex = 1) {
    prompts->openAnswers.push_back(FileChoice{path, filterIndex});
    window->MenuJobOpen->trigger();
  }
  // Clicks a cell of the table (data row from 1).
  void ClickCell(int col, int row) {
    const QModelIndex index = grid()->model()->index(row - 1, col);
    grid()->scrollTo(index);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
  }
  // Types into whatever has the focus (the cell editor, once a cell is current).
  static void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  void FocusTable() {
    grid()->setFocus();
    QApplication::processEvents();
  }
  // Lets the event loop go idle once (the idle handler runs).
  static void Idle() { QTest::qWait(30); }

  TempDir dir;
  DialogAnswerer answerer;
  std::unique_ptr<TForm1> window;
  std::unique_ptr<ScriptedPrompts> prompts;
};

}  // namespace ostrel::test
