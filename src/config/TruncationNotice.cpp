/*
 * Keeps a single installed notice in a function-local static, which an encoder's
 * ShowTruncationNotice call invokes with the fixed caption and message.
 */
#include "config/TruncationNotice.h"

#include <utility>

namespace larkbeam {
namespace {
TruncationNotice& Notice() {
  static TruncationNotice notice;
  return notice;
}
}  // namespace

void SetTruncationNotice(TruncationNotice notice) { Notice() = std::move(notice); }

void ShowTruncationNotice() {
  if (Notice()) Notice()(kTruncatedCaption, kTruncatedMessage);
}

}  // namespace larkbeam
