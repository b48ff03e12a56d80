// Progress of a fleet run on stderr, one row per beacon. On a terminal the
// rows stay in place and each shows its beacon's current status line (the
// "*" of each burst included); otherwise every finished line is printed on
// its own, "fox1: Config Written Successfully!". A warning, note or hint
// ("larkbeam: warning: ...") says what the final status will not: on a
// terminal it goes above the rows, "fox1: warning: ...", where it stays.
// Safe to use from the threads of a parallel run.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "fleet/Parallel.h"

namespace larkbeam::cli {

class FleetProgress {
 public:
  // `columns`: the terminal's width; 0 asks the terminal on stderr.
  FleetProgress(std::ostream& err, bool terminal, std::size_t columns = 0);

  // Shows a fresh set of rows, one per label.
  void Begin(const std::vector<std::string>& labels);
  // Sets a row's text: a finished line, or the line being written.
  void Update(std::size_t row, const std::string& text, bool finished);
  // Leaves the rows as they stand; later output goes below them.
  void End();
  // A line of its own, outside the rows.
  void Note(const std::string& line);

  // True for the lines that must outlast their row: "larkbeam: warning: ",
  // "larkbeam: note: " and "larkbeam: hint: ".
  static bool Lasting(const std::string& line);

 private:
  void DrawRows();
  void NoteLocked(const std::string& line);
  std::string RowText(std::size_t row) const;

  fleet::Mutex mutex_;
  std::ostream& err_;
  bool terminal_;
  std::size_t rowWidth_;
  bool shown_ = false;
  std::vector<std::string> labels_;
  std::vector<std::string> texts_;
};

// A stream whose text becomes one row's progress: each line, and at each
// flush the line so far. It keeps the lasting lines, for the summary.
class ProgressStream : public std::ostream {
 public:
  ProgressStream(FleetProgress& progress, std::size_t row);
  ~ProgressStream() override;

  // The lasting lines written so far, without "larkbeam: " ("warning: ...").
  const std::vector<std::string>& Lasting() const { return buffer_.lasting; }

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(FleetProgress& progress, std::size_t row) : progress_(progress), row_(row) {}
    std::vector<std::string> lasting;

   protected:
    int_type overflow(int_type ch) override;
    int sync() override;

   private:
    FleetProgress& progress_;
    std::size_t row_;
    std::string line_;
  };
  Buffer buffer_;
};

}  // namespace larkbeam::cli
