// vantrel: the diskette duplicator on its virtual PC, in a terminal.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "cli/config_argument.h"
#include "cli/platform_options.h"
#include "frontend/batch_frontend.h"
#include "frontend/report_text.h"
#include "frontend/run_log.h"
#include "frontend/terminal.h"
#include "frontend/verify_run.h"
#include "install/config_file.h"
#include "pc/machine.h"

namespace {

// Where the help and manual files were installed: beside the binary in a
// build tree, under share/ in an installation.
std::filesystem::path installed_data_directory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const auto& candidate : {exe.parent_path() / "share" / "vantrel",
                                exe.parent_path().parent_path() / "share" / "vantrel"})
    if (std::filesystem::is_directory(candidate, ec)) return candidate;
  return {};
}

// Puts the images named with -a and -b into the drives and arms the faults.
// false, after saying why on standard error, when an image is refused.
bool load_drives(pc::DisketteSystem& diskettes, const cli::PlatformOptions& options) {
  for (uint8_t drive = 0; drive < pc::DisketteSystem::DRIVES; ++drive) {
    if (!options.drive_image[drive]) continue;
    std::string error;
    if (!diskettes.insert(drive, *options.drive_image[drive], error)) {
      std::fprintf(stderr, "vantrel: drive %c: %s\n", 'A' + drive, error.c_str());
      return false;
    }
  }
  for (const pc::DiskFault& fault : options.faults) diskettes.add_fault(fault);
  return true;
}

// Runs the program on a machine shown by `shown`; `heard` is told of each
// load and copy it reports. The exit status, or 128 + the signal that
// stopped it; `stopped_by` says which.
template <typename Shown>
int run_program(const cli::PlatformOptions& options, const cli::ConfigArgument& config,
                Shown& shown, const pc::WorkReports::Listener& heard, int& stopped_by) {
  stopped_by = 0;
  try {
    pc::Machine machine(options.machine, shown);
    machine.reports.listen(heard);
    if (!load_drives(machine.diskettes, options)) return 2;  // the screen has not started
    if (config.host_file)
      machine.files.name_host_file(options.program_arguments[0], *config.host_file);
    const int status = program_entry(options.program_arguments, int16_t(options.batch_copies));
    shown.shutdown();
    return status;
  } catch (const pc::MachineStopped& stop) {
    shown.shutdown();
    stopped_by = stop.signal_number;
    return 128 + stop.signal_number;
  } catch (const std::exception& e) {
    shown.shutdown();
    std::fprintf(stderr, "vantrel: %s\n", e.what());
    return 1;
  }
}

// The record of a load or copy in the run log, if there is one; the
// reason when it could not be written.
std::string logged(frontend::RunLog* log, const pc::DiskReport& report) {
  std::string error;
  if (log && !log->append(report, error)) return "the log was not written: " + error;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // A file that may grow no further (ulimit -f) fails the write that
  // passes the limit (EFBIG), as a full disk does; it does not end Vantrel.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string error;
  auto options = cli::parse_platform_options({argv + 1, argv + argc}, error);
  if (!options) {
    std::fprintf(stderr, "vantrel: %s\n%s", error.c_str(), cli::USAGE_LINE);
    return 2;
  }
  if (options->show_help) {
    std::printf("%s\n%s", cli::USAGE_LINE, cli::HELP_TEXT);
    return 0;
  }
  if (options->show_version) {
    std::printf("vantrel %s\n", VANTREL_VERSION);
    return 0;
  }
  if (options->verify_master)
    return frontend::run_verify(*options->verify_master, options->program_arguments);
  options->machine.append_dir = installed_data_directory();
  cli::ConfigArgument config;
  if (options->program_arguments.size() == 1)
    config = cli::config_argument(options->program_arguments[0], options->machine.c_root,
                                  CONFIG_FILE_NAME_SIZE - 1);
  if (!config.refusal.empty()) {
    std::fprintf(stderr, "vantrel: %s\n", config.refusal.c_str());
    return 2;
  }
  std::unique_ptr<frontend::RunLog> log;
  if (options->log_file) {
    log = frontend::RunLog::open(*options->log_file, error);
    if (!log) {
      std::fprintf(stderr, "vantrel: --log %s: %s\n", options->log_file->c_str(), error.c_str());
      return 2;
    }
  }

  int stopped_by = 0;
  if (options->batch_copies) {
    const pc::Clock::Mode clock = options->machine.drive_speed == pc::DriveSpeed::Instant
                                      ? pc::Clock::Mode::Virtual
                                      : pc::Clock::Mode::RealTime;
    frontend::BatchFrontend batch(options->batch_copies, *options->drive_image[0], clock);
    const int status = run_program(
        *options, config, batch,
        [&](const pc::DiskReport& report) {
          batch.report(report);
          if (const std::string failure = logged(log.get(), report); !failure.empty())
            batch.notice(failure);
        },
        stopped_by);
    // The run ended before the load (a refused image, start-up stopped).
    if (status == 2 || (status == 1 && !stopped_by && !batch.began())) return status;
    return batch.finish(stopped_by);
  }
  frontend::TerminalFrontend terminal;
  return run_program(
      *options, config, terminal,
      [&](const pc::DiskReport& report) {
        std::string notice =
            report.event == pc::DiskReport::Event::Copy ? frontend::copy_notice(report) : "";
        if (const std::string failure = logged(log.get(), report); !failure.empty())
          notice += (notice.empty() ? "" : "; ") + failure;
        if (!notice.empty()) terminal.show_notice(notice, report.drive);
      },
      stopped_by);
}
