// Builds the user guide's HTML page from its Markdown text:
//   guide_html GUIDE.md INDEX.html
// The page is what Qt's own Markdown reader makes of the text, in UTF-8,
// titled with the guide's first heading, its pictures left where the text
// names them (beside the page, in images/).
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: guide_html GUIDE.md INDEX.html\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "guide_html: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString text = QString::fromUtf8(in.readAll());
  QTextDocument document;
  document.setMarkdown(text);
  const QRegularExpressionMatch heading =
      QRegularExpression(QStringLiteral("^# (.+)$"), QRegularExpression::MultilineOption).match(text);
  if (heading.hasMatch()) document.setMetaInformation(QTextDocument::DocumentTitle, heading.captured(1));
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(document.toHtml().toUtf8()) < 0) {
    std::fprintf(stderr, "guide_html: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
