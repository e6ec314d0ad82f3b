/*
 * Turns pc::DiskReport results into the text a person reads: a copy's status-line notice, a batch
 * run's per-copy line, its closing summary and exit status, and the live progress line.
 * BatchTally::count folds each report into the tally, which batch_summary, batch_exit_status and
 * progress_line then read. The load report sets loaded; every other report adds to verified or
 * failed. Nothing here prints or stores anything.
 */
#include "frontend/report_text.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace frontend {

namespace {

constexpr int TRACKS = 40;
constexpr int BAR_WIDTH = 20;

std::string file_name(const pc::DiskReport& report) {
  // An empty image means the diskette in the drive itself, named by its letter: drive 1 gives
  // "drive B:". Otherwise only the last component of the path is kept.
  if (report.image.empty()) return std::string("drive ") + char('A' + report.drive) + ":";
  return std::filesystem::path(report.image).filename().string();
}

std::string signal_name(int signal) {
  // sigabbrev_np gives the name without its "SIG", or null for a number it does not know. So 2
  // gives "SIGINT", and an unknown number gives "signal N".
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

}  // namespace

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

std::string copy_notice(const pc::DiskReport& report) {
  if (report.ok) return file_name(report) + " verified (" + seconds_text(report.seconds) + ")";
  return file_name(report) + " failed (code " + std::to_string(report.code) + ")";
}

std::string batch_copy_line(const pc::DiskReport& report, int number, int copies) {
  // Unlike copy_notice, the image path is kept whole, as given.
  const std::string image =
      report.image.empty() ? std::string("drive ") + char('A' + report.drive) + ":" : report.image;
  const std::string start =
      "copy " + std::to_string(number) + " of " + std::to_string(copies) + ": " + image;
  if (report.ok) return start + " verified (" + seconds_text(report.seconds) + ")";
  return start + " failed: code " + std::to_string(report.code) + " (destination diskette is bad)";
}

void BatchTally::count(const pc::DiskReport& report) {
  // loaded stays empty until the load report arrives. That is how the summary and the progress
  // line tell a load still under way from one that ended.
  if (report.event == pc::DiskReport::Event::Load)
    loaded = report.ok;
  else
    ++(report.ok ? verified : failed);
}

std::string batch_summary(const BatchTally& tally) {
  const std::string of = std::to_string(tally.copies);
  if (tally.signal) {
    const std::string stopped = "stopped by " + signal_name(tally.signal);
    // `!` on the optional tests whether it holds a value, not the value itself, so only a load
    // that has not yet ended reaches this line.
    if (!tally.loaded) return stopped + " while loading " + tally.source + ": no copies made";
    return stopped + " after " + std::to_string(tally.made()) + " of " + of +
           " copies: " + std::to_string(tally.verified) + " verified, " +
           std::to_string(tally.failed) + " failed";
  }
  // Without a signal, a load that never ended reads the same as one that failed.
  if (!tally.loaded.value_or(false))
    return "the load of " + tally.source + " failed: no copies made";
  std::string line = std::to_string(tally.verified) + " of " + of + " copies verified";
  if (tally.failed) line += ", " + std::to_string(tally.failed) + " failed";
  return line;
}

int batch_exit_status(const BatchTally& tally) {
  // 128 plus the signal number: SIGINT (2) gives 130.
  if (tally.signal) return 128 + tally.signal;
  // Every copy asked for must verify: 11 verified of 12 gives 1 even when no failure was counted.
  return tally.loaded.value_or(false) && tally.verified == tally.copies ? 0 : 1;
}

std::string progress_line(const BatchProgress& progress) {
  const BatchTally& tally = *progress.tally;
  // Example: 4 copies, 1 made, cylinder 20 gives done = (1 + 20/40) / 4 = 0.375, and then int(7.5)
  // = 7 of 20 cells filled.
  const int track = std::min<int>(progress.cylinder, TRACKS - 1);
  const double done = tally.loaded.value_or(false) && tally.copies > 0
                          ? (tally.made() + double(track) / TRACKS) / tally.copies
                          : 0;
  // min keeps the bar within 20 cells once every copy is made and the track still adds a share.
  const int filled = std::min(BAR_WIDTH, int(done * BAR_WIDTH));
  // The copy under way is made() + 1, held at copies once all are made, so the line never reads
  // "copy 13 of 12".
  const std::string what = tally.loaded.value_or(false)
                               ? "copy " +
                                     std::to_string(std::min(tally.made() + 1, tally.copies)) +
                                     " of " + std::to_string(tally.copies)
                               : "load A:";
  // An elapsed time of 72.4 gives 1 minute and "1:12.4"; %04.1f pads the seconds, as in "1:05.0".
  const int minutes = int(progress.elapsed) / 60;
  char line[128];
  std::snprintf(line, sizeof line, "%s  track %02d %c  %d:%04.1f  [%s%s]", what.c_str(), track,
                progress.activity, minutes, progress.elapsed - minutes * 60,
                std::string(size_t(filled), '#').c_str(),
                std::string(size_t(BAR_WIDTH - filled), '.').c_str());
  return line;
}

}  // namespace frontend
