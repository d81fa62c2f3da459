#include "document/journal_stage.h"

#include <string_view>

namespace ostrel {

void JournalStage::Accept(const TransferKind& kind, const std::uint8_t* payload) {
  journal_.Append(kind.typeByte, std::string_view(reinterpret_cast<const char*>(payload),
                                                  static_cast<std::size_t>(kind.payloadLength)));
  next_.Accept(kind, payload);
}

void JournalStage::Acknowledging() {
  // The mark first: once the acknowledgement byte is out, the journal must
  // already say so.
  journal_.MarkAcknowledged();
  next_.Acknowledging();
}

}  // namespace ostrel
