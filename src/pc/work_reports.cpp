/*
 * Turns the end of a load or copy into a DiskReport and hands it to every listener in order. The
 * report holds timing, the lowercased format name and, on success, the hash and label of the
 * captured image. A copy's report also carries the hash of the last successful load.
 */
#include "pc/work_reports.h"

#include <cctype>

namespace pc {

void WorkReports::disk_call() {
  // Only the first disk call after a report starts the timer, so seconds run from that call to the
  // report.
  if (!started_) started_ = std::chrono::steady_clock::now();
}

DiskReport WorkReports::begin_report(DiskReport::Event event, uint8_t drive,
                                     const DisketteSystem::MediumName& medium, int code) {
  DiskReport report;
  report.event = event;
  report.drive = drive;
  report.image = medium.path;
  report.format = medium.format;
  for (char& c : report.format) c = char(std::tolower(static_cast<unsigned char>(c)));
  report.ok = code == 0;
  report.code = code;
  const auto now = std::chrono::steady_clock::now();
  // With no disk call since the last report, the elapsed time is 0.
  report.seconds = std::chrono::duration<double>(now - started_.value_or(now)).count();
  report.time = std::chrono::system_clock::now();
  started_.reset();
  return report;
}

void WorkReports::publish(const DiskReport& report) {
  for (const Listener& listener : listeners_) listener(report);
}

void WorkReports::load_ended(const DisketteSystem& diskettes, uint8_t drive, int result,
                             const media::DiskGeometry& geometry) {
  DiskReport report = begin_report(DiskReport::Event::Load, drive, diskettes.held(drive), result);
  // Cleared first, so a failed load, or one whose image is incomplete, leaves no earlier hash for
  // the next copy.
  source_sha256_.reset();
  if (report.ok)
    if (const auto image = diskettes.capture(drive).read_image(geometry)) {
      const DisketteContents contents = contents_of(*image, geometry);
      report.sha256 = source_sha256_ = contents.sha256;
      report.label = contents.label;
    }
  publish(report);
}

void WorkReports::copy_ended(const DisketteSystem& diskettes, uint8_t drive, int copy, int error,
                             const media::DiskGeometry& geometry) {
  DiskReport report =
      begin_report(DiskReport::Event::Copy, drive, diskettes.written_to(drive), error);
  report.copy = copy;
  report.source_sha256 = source_sha256_;
  // A successful copy whose verified tracks do not cover the geometry is reported without a hash
  // or label.
  if (report.ok)
    if (const auto image = diskettes.capture(drive).verified_image(geometry)) {
      const DisketteContents contents = contents_of(*image, geometry);
      report.sha256 = contents.sha256;
      report.label = contents.label;
    }
  publish(report);
}

}  // namespace pc
