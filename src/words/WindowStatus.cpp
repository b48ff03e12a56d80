// The window's status sentences (see WindowStatus.h).
#include "words/WindowStatus.h"

#include "words/Sentence.h"
#include "words/WriteWords.h"

namespace larkbeam::words {

std::string_view TroubleStatus(TransferState before, bool lineBusy) {
  const bool writing = before == TransferState::Writing || before == TransferState::Verifying;
  const bool beforeWrite = before == TransferState::IdentifyThenWrite;
  const bool reading =
      before == TransferState::IdentifyThenRead || before == TransferState::Reading;
  // A busy line outranks every other state: only IdentifyThenWrite gets the write wording, and
  // every other state gets the read wording.
  if (lineBusy) return beforeWrite ? kLineBusyWriteStatus : kLineBusyReadStatus;
  if (writing) return kPortLostWriteStatus;
  if (beforeWrite) return kPortLostBeforeWriteStatus;
  // A state that is neither writing, about to write nor reading is taken as the version query.
  return reading ? kPortLostReadStatus : kPortLostVersionStatus;
}

WindowWriteEnd WordWindowWriteEnd(const WriteResult& result) {
  WindowWriteEnd end;
  // A verified write leaves status, hint and openFailureHint at their defaults.
  if (result.end == WriteEnd::Verified) return end;
  // No restore hint is given if the write never began; if it began, the hint is the restore text
  // plus the backup path, or an empty string when no backup path was recorded.
  const std::optional<std::string> restore =
      result.writeBegun
          ? std::optional<std::string>(
                result.backupPath ? std::string(kRestoreHint) + *result.backupPath : std::string())
          : std::nullopt;
  // Refusals are checked before failures, so a refused write never reports a port or line problem.
  if (result.refusal == Refusal::BackupNotKept) {
    end.status =
        SentenceCase(NothingWrittenWithoutBackup("cannot keep a backup: " + result.detail, {}));
  } else if (result.refusal == Refusal::DoesNotFit) {
    end.status = kNotWrittenCutStatus;
  } else if (result.failure == WriteFailure::PortLost) {
    end.status = result.writeBegun ? kPortLostWriteStatus : kPortLostBeforeWriteStatus;
    end.hint = restore;
  } else if (result.failure == WriteFailure::NotRead) {
    end.status = kNotReadForBackupStatus;
  } else if (result.failure == WriteFailure::Outcome ||
             result.failure == WriteFailure::NotAsAsked) {
    // The status is left empty here, and only the restore hint is set.
    end.hint = restore;  // the status says how the verification failed
  } else if (result.failure == WriteFailure::LineBusy) {
    // A write that began is never reported as not written.
    end.status = result.writeBegun ? kLineBusyAfterWriteStatus : kLineBusyWriteStatus;
    end.hint = restore;
  } else if (result.failure == WriteFailure::NoBeacon &&
             result.outcome == Outcome::PortOpenFailed) {
    // Only a port that failed to open sets this flag; the front end builds that hint itself from
    // the failure.
    end.openFailureHint = true;
  }
  return end;
}

// The capitalised backup sentence runs straight into the path with no separator added.
std::string BackupKeptHint(const std::string& path) { return SentenceCase(kBackupKept) + path; }

}  // namespace larkbeam::words
