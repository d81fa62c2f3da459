#include "app/gbk_limit.h"

#include <QLineEdit>

#include "base/gbk.h"

namespace ostrel {

namespace {
std::size_t GbkSize(const QString& text) { return Utf8ToGbk(text.toUtf8().toStdString()).size(); }
}  // namespace

GbkByteLimitValidator::GbkByteLimitValidator(int maxBytes, QObject* parent)
    : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State GbkByteLimitValidator::validate(QString& input, int& /*pos*/) const {
  return GbkSize(input) <= static_cast<std::size_t>(maxBytes_) ? Acceptable : Invalid;
}

void LimitGbkBytes(QLineEdit* edit, int maxBytes) {
  edit->setValidator(new GbkByteLimitValidator(maxBytes, edit));
}

}  // namespace ostrel
