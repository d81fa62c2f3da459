#pragma once
// Edit boxes whose limit counts GBK bytes, as the stored texts do: a Chinese
// character takes two of them. An edit that would pass the limit is refused.
#include <QValidator>

class QLineEdit;

namespace ostrel {

class GbkByteLimitValidator : public QValidator {
  Q_OBJECT

 public:
  GbkByteLimitValidator(int maxBytes, QObject* parent);
  State validate(QString& input, int& pos) const override;

 private:
  int maxBytes_;
};

// Limits what the user can type into `edit` to `maxBytes` GBK bytes.
void LimitGbkBytes(QLineEdit* edit, int maxBytes);

}  // namespace ostrel
