/*
 * Registers the "build" subcommand and, once the command line has been parsed, turns the stored
 * arguments into BuildOptions and runs the model build. The constructor binds every option to a
 * field of arguments_, so run is only meaningful after parsing. run wires cancellation on stop
 * signals, the thread count, the memory limit and the terminal progress line into options.control.
 * It also hooks printing callbacks for notes, warnings, selections and written files, then prints
 * the pattern counts that runBuildModel returns.
 */
#include "BuildCommand.h"

#include "BuildCost.h"
#include "BuildModel.h"

#include <iostream>
#include "ConsoleOutput.h"
#include "ProgressLine.h"
#include "StopSignals.h"
#include "TableInput.h"

BuildCommand::BuildCommand(CLI::App& app, const NumberFormat& format) : format_(format) {
  build_ = app.add_subcommand("build", "Learn a model from TABLE and write its four files");
  build_->add_option("TABLE", arguments_.table, kTableHelp);
  arguments_.parameters.add(build_, ParameterOptions::Form::Values, format);
  build_->add_option("--name", arguments_.name, "model name NAME (files NAME.MOD, ...)")
      ->capture_default_str();
  build_->add_flag("--quiet", arguments_.quiet, "no progress line on a terminal");
  build_->add_flag("--replace", arguments_.replace,
                   "let a model per class replace other models' files named NAME-CLASS");
  arguments_.reading.add(build_);
  build_->footer(kClassesRule);
  build_->add_option("--threads", arguments_.threads,
                     "threads that search patterns (default: all cores)")
      ->check(CLI::NonNegativeNumber);
  build_->add_option("--memory", arguments_.memory,
                     "the most memory the build may take, such as 4G or 512M (default: what "
                     "the machine has available); a search estimated to need more is refused "
                     "before it starts, saying what would fit");
}

std::uint64_t BuildArguments::memoryLimit() const {
  // Only a non-empty --memory text is parsed. Leaving the option out gives 0 without calling
  // readMemorySize, while a text such as "512M" is converted to bytes.
  return memory.empty() ? 0 : readMemorySize(memory, "--memory");
}

bool BuildCommand::run() {
  // When another subcommand was chosen, nothing is built and false is returned, so the caller can
  // move on to its other commands.
  if (!build_->parsed()) return false;
  BuildOptions options;
  options.format = format_;
  options.control.cancel = cancelOnStopSignals();
  options.control.threads = arguments_.threads;
  options.control.memoryLimit = arguments_.memoryLimit();
  options.control.progress = progressOnTerminal(arguments_.quiet, kSearchingSubsets);
  options.warning = printWarning;
  options.control.selected = printSelection;
  options.reading = arguments_.reading.options();
  options.source = tableSource(arguments_.table);
  options.note = printNote;
  options.supportKept = printNote;
  options.weightsWritten = [](const std::string& filename) { std::cout << filename << "\n"; };
  options.replace = arguments_.replace;
  // For example, searched 3 and all 10 print a note that class-aware cut points split 3 of 10
  // attributes and that the rest were left out.
  options.attributesSearched = [](std::int32_t searched, std::int32_t all) {
    printNote("Class-aware cut points split " + integerText(searched) + " of " +
              integerText(all) + " attributes; the others have one bin and were left out of "
              "the search");
  };
  printPatternCounts(runBuildModel(arguments_.parameters.read(format_),
                                   readTable(arguments_.table), arguments_.name,
                                   printFileWritten, options));
  return true;
}
