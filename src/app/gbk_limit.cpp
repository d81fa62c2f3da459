#include "app/gbk_limit.h"

#include <QLineEdit>

#include "app/gbk_text.h"

namespace ostrel {

GbkByteLimitValidator::GbkByteLimitValidator(int maxBytes, QObject* parent)
    : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State GbkByteLimitValidator::validate(QString& input, int& /*pos*/) const {
  return ToGbk(input).size() <= static_cast<std::size_t>(maxBytes_) ? Acceptable : Invalid;
}

void LimitGbkBytes(QLineEdit* edit, int maxBytes) {
  edit->setValidator(new GbkByteLimitValidator(maxBytes, edit));
}

}  // namespace ostrel
