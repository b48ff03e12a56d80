// The rows of a fleet run's progress.
#include "cli/FleetProgress.h"

#include "cli/Terminal.h"
#include "record/PrintableText.h"
#include "words/WriteWords.h"

namespace larkbeam::cli {
// Rows are cut one column short of the terminal's width, so that none wraps
// (or leaves the cursor in the last column) and moves the others.
FleetProgress::FleetProgress(std::ostream& err, bool terminal, std::size_t columns)
    : err_(err), terminal_(terminal), rowWidth_((columns ? columns : StderrColumns()) - 1) {
  if (rowWidth_ < 20) rowWidth_ = 20;
}

std::string FleetProgress::RowText(std::size_t row) const {
  // Counted in characters (UTF-8 names).
  return record::FirstCharacters(labels_[row] + ": " + texts_[row], rowWidth_);
}

void FleetProgress::DrawRows() {
  for (std::size_t row = 0; row < labels_.size(); ++row)
    err_ << "\r\x1b[2K" << RowText(row) << "\n";
  err_.flush();
}

void FleetProgress::Begin(const std::vector<std::string>& labels) {
  fleet::MutexLock lock(mutex_);
  labels_.clear();
  for (const std::string& label : labels) labels_.push_back(record::PrintableUtf8(label));
  texts_.assign(labels.size(), "");
  shown_ = terminal_;
  if (shown_) DrawRows();
}

namespace {
const std::string kPrefix = "larkbeam: ";
}  // namespace

bool FleetProgress::Lasting(const std::string& line) {
  return line.starts_with(kPrefix) && words::IsLastingText(line.substr(kPrefix.size()));
}

void FleetProgress::Update(std::size_t row, const std::string& text, bool finished) {
  fleet::MutexLock lock(mutex_);
  if (row >= labels_.size()) return;
  if (shown_ && finished && Lasting(text)) {
    // Drawn into the row, the next status would overwrite it.
    NoteLocked(labels_[row] + ": " + text.substr(kPrefix.size()));
    return;
  }
  texts_[row] = text;
  if (shown_) {
    // The cursor waits below the rows: up to this row, rewrite it, back down.
    const std::size_t up = labels_.size() - row;
    err_ << "\x1b[" << up << "A\r\x1b[2K" << RowText(row) << "\x1b[" << up << "B\r";
    err_.flush();
  } else if (finished) {
    err_ << labels_[row] << ": " << text << "\n";
    err_.flush();
  }
}

void FleetProgress::End() {
  fleet::MutexLock lock(mutex_);
  shown_ = false;
  labels_.clear();
  texts_.clear();
}

void FleetProgress::Note(const std::string& line) {
  fleet::MutexLock lock(mutex_);
  NoteLocked(line);
}

void FleetProgress::NoteLocked(const std::string& line) {
  if (!shown_) {
    err_ << line << "\n";
    err_.flush();
    return;
  }
  // Above the rows, which are drawn again below it.
  err_ << "\x1b[" << labels_.size() << "A\r\x1b[J" << line << "\n";
  DrawRows();
}

ProgressStream::ProgressStream(FleetProgress& progress, std::size_t row)
    : std::ostream(nullptr), buffer_(progress, row) {
  rdbuf(&buffer_);
}

ProgressStream::~ProgressStream() { buffer_.pubsync(); }

ProgressStream::Buffer::int_type ProgressStream::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  if (traits_type::to_char_type(ch) == '\n') {
    if (FleetProgress::Lasting(line_)) lasting.push_back(line_.substr(kPrefix.size()));
    progress_.Update(row_, line_, true);
    line_.clear();
  } else {
    line_ += traits_type::to_char_type(ch);
  }
  return ch;
}

int ProgressStream::Buffer::sync() {
  if (!line_.empty()) progress_.Update(row_, line_, false);
  return 0;
}

}  // namespace larkbeam::cli
