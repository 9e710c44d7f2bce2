// zrq check's lines as records: the run's own as they come, the other system's after.
#include <string>
#include <vector>

#include "archive/check_lines.h"
#include "libzrq/handles.h"

namespace {

// A line held until the run's own are all told.
struct Held {
  archive::CheckLine line;
  std::string reason;
};

class Records final : public archive::CheckLines {
 public:
  Records(const archive::EntryList& entries, zrq_forecast_fn each, void* ctx)
      : entries_(entries), each_(each), ctx_(ctx) {}

  void Add(const archive::CheckLine& line) override {
    if (stopped_) return;
    if (line.system != nullptr) {
      // The reason is viewed only once it is told: a short one lives inside its string,
      // which moves as the list grows.
      aside_.push_back({line, std::string(line.reason)});
      return;
    }
    Tell(line);
  }

  // The other system's lines; false when the caller stopped.
  bool Finish() {
    for (Held& held : aside_) {
      if (stopped_) break;
      held.line.reason = held.reason;
      Tell(held.line);
    }
    return !stopped_;
  }

 private:
  void Tell(const archive::CheckLine& line) {
    if (each_ == nullptr) return;
    const std::string_view name = entries_[line.member].Name;
    const std::string reason(line.reason);
    zrq_forecast record = {};
    record.index = line.member;
    record.name = name.data();
    record.name_len = name.size();
    const std::string_view action = line.action;
    record.action = action == "write" ? ZRQ_WRITE : action == "skip" ? ZRQ_SKIP : ZRQ_STOP;
    record.reason = reason.c_str();
    record.code = line.code;
    record.size = line.size;
    record.replaces = static_cast<int>(line.replaces.kind);
    record.replaced_index = line.replaces.member;
    record.outside = line.outside;
    record.system = line.system;
    stopped_ = each_(ctx_, &record) != 0;
  }

  const archive::EntryList& entries_;
  zrq_forecast_fn each_;
  void* ctx_;
  std::vector<Held> aside_;
  bool stopped_ = false;
};

}  // namespace

zrq_status zrq_check(zrq_archive* archive, const char* folder, zrq_forecast_fn each, void* ctx) {
  if (archive == nullptr) return ZRQ_ERR_ARGUMENT;
  return libzrq::Guarded(archive->failure, archive->path, [&] {
    if (archive->cut) {
      return archive->failure.Fail(ZRQ_ERR_CUT_SHORT,
                                   archive->path + ": the directory is cut short");
    }
    std::optional<std::string> in;
    if (folder != nullptr) in = platform::PathFromUtf8(folder);
    Records records(archive->archive.Entries(), each, ctx);
    archive::CheckTally tally;
    const platform::Code code = archive::CheckRun(archive->archive, in, true, records, tally);
    if (code != platform::kSuccess) {
      return archive->failure.Fail(libzrq::StatusOfCode(code),
                                   std::string(folder == nullptr || *folder == 0 ? "." : folder) +
                                       ": " + archive::FailureText(code));
    }
    if (!records.Finish()) {
      return archive->failure.Fail(ZRQ_ERR_ABORTED, archive->path + ": stopped by the caller");
    }
    return ZRQ_OK;
  });
}
