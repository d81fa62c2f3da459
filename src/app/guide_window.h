#pragma once
// The user guide under 帮助 > 使用说明 (F1): the HTML page built from the
// guide's Markdown text and installed with the program, shown in a window
// of its own beside the main window.
#include <QDialog>
#include <QString>

class QTextBrowser;

namespace ostrel {

// Where the guide's page is: share/doc/ostrel-com/guide/index.html beside
// the program's folder (installed, or in the build tree). Empty when it is
// not there.
QString GuideFile();
// The place it is looked for, for a message when it is missing.
QString ExpectedGuideFile();

class GuideWindow : public QDialog {
  Q_OBJECT

 public:
  explicit GuideWindow(const QString& file, QWidget* parent = nullptr);
  const QTextBrowser& Text() const { return *guideText_; }

 private:
  QTextBrowser* guideText_ = nullptr;  // object name "guideText"
};

}  // namespace ostrel
