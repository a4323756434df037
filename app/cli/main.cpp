// mura-cli: the engines of the program without the full-screen interface, for cron and scripts.
// Messages and fatal texts go to standard error; the reports go to standard output.
//
// The command line is parsed here, for every command alike: each command with its own --help, each
// option checked before any work starts, and a wrong call told on standard error with the command's
// usage line and exit status 2.
#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/commands.h"
#include "app/cli/log_files.h"
#include "app/version.h"
#include "reports/log_dates.h"
#include "store/data_folder.h"
#include "store/drives.h"
#include "store/files.h"

namespace mura::cli {

namespace {

// The library prints this description in mura-cli --help. Its lines are broken by hand, so a
// longer sentence needs its own \n.
constexpr char about[] =
    "MURA's analyses and reports without the full screen, for cron and scripts. The drives' data files\n"
    "are kept in the data folder: the program folder when mura-cli is run from one, else $MURA_HOME\n"
    "(see mura-cli(1)). A LOG given by a bare name is looked for in the current folder, then in the\n"
    "data folder.";

// Scripts rely on this table of exit statuses. run itself returns 2 for a wrong call and 1 for a
// refused data folder; the other values are what the command's handler returns, so a new status in
// a handler must be told here too.
constexpr char footer[] =
    "Run 'mura-cli COMMAND --help' for a command's options.\n"
    "--format: text is the report as MURA writes it, tsv tab-separated rows under a header row, json\n"
    "one document, ndjson one complete JSON object per line, svg (graph, growth) a picture. --since DATE\n"
    "takes 2024-03-01 or 2024-03-01T08:00 (local time unless an offset follows); --last N keeps the\n"
    "last N records.\n"
    "\n"
    "Exit status: 0 success, 1 fatal error, damaged log or unreadable input, 2 wrong call, 3 a drive skipped\n"
    "(not present, mapped to another tree than its log, or being analyzed by another run), 4 with\n"
    "analyze --exit-code: every drive analyzed and a change logged (1 and 3 outweigh it).";

// A command's usage from its operands and options: "dirs LOG [--by files|bytes] [--subtree] ...".
std::string synopsis(const CLI::App& command) {
  // Operands are added straight behind the command's name and options gathered apart, so operands
  // come first whatever the order of registration. For graph this gives "graph LOG SERIES [WIDTH]
  // [HEIGHT] [--format text|tsv|json|svg]".
  std::string text = command.get_name();
  std::string options;
  for (const CLI::Option* option : command.get_options()) {
    // Every command has --help, so naming it in each usage line would tell nothing.
    if (option == command.get_help_ptr()) continue;
    std::string word;
    if (option->get_positional()) {
      word = option->get_name(true);
    } else {
      word = option->get_name();
      // The type name is the placeholder set with type_name, such as N or files|bytes; a plain
      // flag has none and stands alone.
      if (!option->get_type_name().empty()) word += " " + option->get_type_name();
    }
    (option->get_positional() ? text : options) += " " + (option->get_required() ? word : "[" + word + "]");
  }
  return text + options;
}

// Help in MURA's words: the usage line is the command's synopsis, and the list of commands gives
// each with its synopsis, so that mura-cli --help names every option.
class Help : public CLI::Formatter {
 public:
  // Only the top-level app has no parent. A command's usage is built from its registered options,
  // so it cannot drift from what the parser takes.
  std::string make_usage(const CLI::App* app, std::string name) const override {
    if (app->get_parent() == nullptr) return "usage: " + name + " COMMAND [ARGUMENTS]\n";
    return "usage: mura-cli " + synopsis(*app) + "\n";
  }
  // The notes on formats and exit status once, under the list of commands.
  std::string make_footer(const CLI::App* app) const override {
    // Commands inherit the footer of the app they are added to, so without this test every
    // command's help would repeat the notes.
    return app->get_parent() == nullptr ? CLI::Formatter::make_footer(app) : std::string();
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    return "  " + synopsis(*sub) + "\n      " + sub->get_description() + "\n";
  }
};

// The checks of the values, each with a message that says what is wanted.
CLI::Validator oneOf(std::vector<std::string> words) {
  // The list is put together once, for the message: three words give "text, tsv or json", two give
  // "files or bytes".
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i)
    list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  // The words and the list are captured by value because the library calls the check during the
  // parse, long after oneOf has returned. An empty result means the value passed; anything else is
  // the error text.
  return CLI::Validator(
      [words, list](std::string& value) {
        for (const auto& w : words)
          if (value == w) return std::string();
        return value + ": not " + list;
      },
      "");
}

std::optional<std::uint64_t> parseCount(const std::string& text) {
  // Eighteen digits at most, so the largest value, 999999999999999999, fits in 64 bits and stoull
  // cannot throw. A sign, a space or an empty word is refused here too, where stoull alone would
  // let "-1" or " 5" through.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoull(text);
}

// The least value differs by option: --last takes 0, --top needs at least 1. The check uses the
// same parseCount as the functions that store the value, so what passes here always yields a
// number there.
CLI::Validator count(const std::string& what, std::uint64_t least) {
  return CLI::Validator(
      [what, least](std::string& value) {
        const auto n = parseCount(value);
        return n && *n >= least ? std::string() : value + ": not a number of " + what;
      },
      "");
}

// A drive letter ("D" or "D:"), made upper case.
CLI::Validator driveLetter() {
  return CLI::Validator(
      [](std::string& value) {
        // The check rewrites the value in place, and the option's own function later sees the
        // result: "d:" loses its colon, becomes 'D' and is handed on as "D".
        if (value.size() == 2 && value[1] == ':') value.pop_back();
        // A word that is not exactly one character becomes 0, which lies below 'C', so the range
        // test refuses it with the same message. The cast to unsigned char is needed because
        // toupper is undefined for negative values.
        const char c =
            value.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))) : 0;
        if (c < 'C' || c > 'Z') return value + ": not a drive letter (C to Z)";
        value = std::string(1, c);
        return std::string();
      },
      "");
}

// Drive letters such as CD or C:D: (the full-screen command passes over anything else; from a
// script a typo would analyze nothing and still exit 0).
CLI::Validator driveLetters() {
  return CLI::Validator(
      [](std::string& value) {
        // Tells whether a letter was seen at all: ":" has no wrong character, yet names no drive
        // and is refused at the end. Unlike driveLetter, this check leaves the value as typed, so
        // lower case and colons reach the analyze command.
        bool any = false;
        for (char c : value) {
          const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          if (c != ':' && (letter < 'C' || letter > 'Z')) return value + ": not a drive letter (C to Z)";
          any = any || c != ':';
        }
        return any ? std::string() : value + ": not a drive letter (C to Z)";
      },
      "");
}

// The options several commands share, bound to one ReportOptions.
class Options {
 public:
  // The option functions capture this object and write through it while the command line is
  // parsed, so it and the ReportOptions must both outlive the parse.
  explicit Options(ReportOptions& call) : call_(call) {}

  void log(CLI::App& command) {
    command.add_option("LOG", call_.log, "the change log (MURAC.LOG, or a path)")->required();
  }
  // One table serves three uses: the placeholder in the usage line, the check of the word and the
  // choice of the Format. The order of forms is the order shown to the user.
  void format(CLI::App& command, std::initializer_list<std::pair<const char*, Format>> forms) {
    std::vector<std::string> words;
    std::string names;
    for (const auto& [word, form] : forms) {
      words.emplace_back(word);
      names += (names.empty() ? "" : "|") + std::string(word);
    }
    // Copied so that the function below can hold it by value; it runs during the parse, when this
    // call is long over.
    std::vector<std::pair<std::string, Format>> table(forms.begin(), forms.end());
    command
        .add_option_function<std::string>(
            "--format",
            [this, table](const std::string& value) {
              // The check has already passed when this runs, so one entry matches. Without
              // --format the function is not called, and the format keeps its initial value.
              for (const auto& [word, form] : table)
                if (value == word) call_.format = form;
            },
            "the form of the report (default text)")
        ->type_name(names)
        ->check(oneOf(words));
  }
  void since(CLI::App& command) {
    command
        .add_option_function<std::string>(
            "--since", [this](const std::string& value) { call_.since = parseIsoDate(value); },
            "only the records of DATE or later")
        ->type_name("DATE")
        ->check(CLI::Validator(
            [](std::string& value) {
              // The date is parsed once here to refuse a bad one with a clear message, and again
              // in the function above to store it; both must use the same parser.
              return parseIsoDate(value) ? std::string()
                                         : value + ": not a date such as 2024-03-01 or 2024-03-01T08:00";
            },
            ""));
  }
  void last(CLI::App& command) {
    command
        .add_option_function<std::string>(
            "--last", [this](const std::string& value) { call_.last = parseCount(value); },
            "only the last N records")
        ->type_name("N")
        ->check(count("records", 0));
  }
  void top(CLI::App& command) {
    command
        .add_option_function<std::string>(
            "--top", [this](const std::string& value) { call_.top = parseCount(value); },
            "at most N lines per ranking")
        ->type_name("N")
        ->check(count("rows", 1));
  }
  // Without --by the string stays empty; the callback of dirs depends on that to tell a missing
  // ranking.
  void by(CLI::App& command, const char* what) {
    command.add_option("--by", call_.by, what)->type_name("files|bytes")->check(oneOf({"files", "bytes"}));
  }
  void subtree(CLI::App& command, const char* what) { command.add_flag("--subtree", call_.subtree, what); }
  // value[0] exists and is upper case, because the driveLetter check has already cut the word to
  // one letter.
  void letter(CLI::App& command) {
    command
        .add_option_function<std::string>(
            "LETTER", [this](const std::string& value) { call_.letter = value[0]; }, "the drive letter")
        ->required()
        ->check(driveLetter());
  }

 private:
  // Every command writes into this one object. They do not disturb each other, since a call runs a
  // single command.
  ReportOptions& call_;
};

constexpr std::initializer_list<std::pair<const char*, Format>> textTsvJson = {
    {"text", Format::text}, {"tsv", Format::tsv}, {"json", Format::json}};
constexpr std::initializer_list<std::pair<const char*, Format>> withNdjson = {
    {"text", Format::text}, {"tsv", Format::tsv}, {"json", Format::json}, {"ndjson", Format::ndjson}};
// graph draws a picture too, and growth both.
constexpr std::initializer_list<std::pair<const char*, Format>> textTsvJsonSvg = {
    {"text", Format::text}, {"tsv", Format::tsv}, {"json", Format::json}, {"svg", Format::svg}};
constexpr std::initializer_list<std::pair<const char*, Format>> withNdjsonAndSvg = {
    {"text", Format::text}, {"tsv", Format::tsv},       {"json", Format::json},
    {"ndjson", Format::ndjson}, {"svg", Format::svg}};

// "unknown option --loud" for words the command does not take, the library's text for the rest.
std::string problemOf(const CLI::App& app, const CLI::ParseError& error) {
  // Left-over words are looked at before the library's error, since a mistyped option often shows
  // up as some other complaint, such as a missing operand. "--loud=3" is told as "--loud"; a lone
  // "-" does not count as an option.
  const auto chosen = app.get_subcommands();
  for (const CLI::App* command : chosen)
    for (const std::string& word : command->remaining())
      if (word.size() > 1 && word[0] == '-') return "unknown option " + word.substr(0, word.find('='));
  for (const std::string& word : app.remaining())
    if (word.size() > 1 && word[0] == '-') return "unknown option " + word.substr(0, word.find('='));
  // Options have been dealt with above, so with no command chosen the first word left is the
  // mistyped command.
  if (chosen.empty() && !app.remaining().empty()) return "unknown command " + app.remaining().front();
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error))
    return "too many arguments: " + what.substr(what.find(':') + 2);
  // The library's text starts with the option's name and a colon, and only the name is kept. A
  // text without a colon is kept whole: the growth callback throws just "--subtree", which becomes
  // "--subtree needs a value".
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
    return what.substr(0, what.find(':')) + " needs a value";
  return what;
}

// Registers every command, parses the words, checks the data folder and then runs one handler.
// Nothing is read or written for a command before the whole line has been accepted.
int run(int argc, char** argv) {
  ReportOptions call;
  Options shared(call);
  CLI::App app(about, "mura-cli");
  auto help = std::make_shared<Help>();
  help->label("Subcommands", "Commands");
  help->label("Positionals", "Operands");
  // Formatter and footer are set before any command is added, because a command copies them from
  // its parent when it is created.
  app.formatter(help);
  app.footer(footer);
  app.set_version_flag("--version", std::string("mura-cli ") + version, "the version of MURA");
  // Exactly one command is required, which the dispatch at the end counts on.
  app.require_subcommand(1, 1);
  std::vector<std::pair<CLI::App*, std::function<int(const ReportOptions&)>>> commands;
  // Adds the command and its handler in one step, so no command can be parsed without something to
  // run. The reference returned stays valid while app lives, as app owns the command.
  auto command = [&](const char* name, const char* what, int (*handler)(const ReportOptions&)) -> CLI::App& {
    CLI::App* sub = app.add_subcommand(name, what);
    commands.emplace_back(sub, handler);
    return *sub;
  };

  CLI::App& analyzeCommand =
      command("analyze", "analyze the drives named by the letters, or every drive of the map", analyze);
  analyzeCommand
      .add_option(
          "LETTERS", call.letters,
          "drive letters, such as CD or C:D: (default: the drives of MURA_DRIVES, or the present ones)")
      ->check(driveLetters());
  analyzeCommand.add_flag("--changes", call.changes, "list the changes of each new record");
  analyzeCommand.add_flag("--quiet", call.quiet, "leave out the drives analyzed: a good run prints nothing");
  analyzeCommand
      .add_option("--metrics", call.metrics, "write the metrics of every drive into FILE at the end")
      ->type_name("FILE");
  analyzeCommand.add_flag("--exit-code", call.exitCode,
                          "exit status 4 when every drive was analyzed and a change was logged");
  shared.format(analyzeCommand, withNdjson);

  CLI::App& summaryCommand = command("summary", "the log summary of a change log", summary);
  shared.log(summaryCommand);
  shared.last(summaryCommand);
  shared.since(summaryCommand);
  shared.format(summaryCommand, textTsvJson);

  CLI::App& dirsCommand = command(
      "dirs", "the directories of the last analysis, ranked (--by is needed without --subtree)", dirs);
  shared.log(dirsCommand);
  shared.by(dirsCommand, "rank by files or by bytes");
  shared.subtree(dirsCommand, "rank by subtree totals (default by bytes)");
  shared.format(dirsCommand, textTsvJson);
  // Command callbacks run inside app.parse, so this error reaches the handler below like any other
  // wrong call: "--by is required", the usage line and status 2.
  dirsCommand.callback([&] {
    if (!call.subtree && call.by.empty()) throw CLI::RequiredError("--by");
  });

  CLI::App& printCommand = command("print", "the change log in words", print);
  shared.log(printCommand);
  shared.last(printCommand);
  shared.since(printCommand);
  shared.format(printCommand, withNdjson);

  CLI::App& historyCommand = command(
      "history", "every logged change of one file (PATH as \\dir\\name, or a path under the drive's root)",
      history);
  shared.log(historyCommand);
  historyCommand.add_option("PATH", call.path, "the file, as \\dir\\name or a path of this machine")
      ->required();
  shared.last(historyCommand);
  shared.since(historyCommand);
  shared.format(historyCommand, withNdjson);

  CLI::App& graphCommand =
      command("graph", "the trend graph as a character grid (default 78 by 15), or its series", graph);
  shared.log(graphCommand);
  // Operands are filled in the order they are added: LOG, SERIES, WIDTH, HEIGHT. A height can
  // therefore be given only after a width.
  graphCommand.add_option("SERIES", call.series, "free, files or dirs")
      ->required()
      ->check(oneOf({"free", "files", "dirs"}));
  graphCommand.add_option("WIDTH", call.width, "columns, 1 to 10000")->check(CLI::Range(1, 10000));
  graphCommand.add_option("HEIGHT", call.height, "rows, 1 to 10000")->check(CLI::Range(1, 10000));
  shared.format(graphCommand, textTsvJsonSvg);

  CLI::App& growthCommand =
      command("growth", "the directories (or --files) that grew and shrank most over the analyses (default the whole log)",
              growth);
  shared.log(growthCommand);
  shared.since(growthCommand);
  shared.last(growthCommand);
  shared.by(growthCommand, "rank by bytes (the default) or by files");
  growthCommand.add_flag("--files", call.files, "the files that took and freed the most space, by bytes");
  // A flag for the directories; with --files the directory the files must lie in.
  CLI::Option* subtree =
      growthCommand
          .add_option("--subtree", call.within,
                      "add each directory's change to every directory above it; with --files, only the "
                      "files below DIR")
          ->type_name("[DIR]")
          ->expected(0, 1);
  shared.top(growthCommand);
  shared.format(growthCommand, withNdjsonAndSvg);
  growthCommand.callback([&call, subtree] {
    // The count is above 0 even when --subtree stands without a directory, while call.within is
    // then empty. The rules below need both facts: alone it is a flag, with --files it must name a
    // directory, and a directory without --files is refused.
    call.subtree = subtree->count() > 0;
    if (call.files && call.by == "files") throw CLI::ValidationError("--by", "--files ranks by bytes only");
    if (call.files && call.subtree && call.within.empty()) throw CLI::ArgumentMismatch("--subtree");
    if (!call.files && !call.within.empty())
      throw CLI::ValidationError("--subtree", "takes a directory only with --files");
  });

  shared.format(command("drives", "each drive letter with its tree, and its log's records", drives),
                textTsvJson);
  shared.letter(command("forget",
                        "forget the stored tree (the log stays): the next analysis is a first one, for a "
                        "damaged drive file or path list",
                        forget));
  shared.letter(command(
      "move", "the drive's history goes on from the tree (and the disk) the letter maps to now (see: drives)", move));

  // Without --output the name stays empty, and the metrics command then writes to standard output.
  command("metrics", "gauges of every drive for Prometheus (node_exporter's textfile collector)", metrics)
      .add_option("--output", call.output, "write them into FILE, put in place in one step")
      ->type_name("FILE");
  shared.log(command("repair",
                     "keep every whole record of a cut or damaged log; what is cut is kept in LOG.cut", repair));

  // A call without words is a wrong call, so the help goes to standard error with status 2; asked
  // for by --help it is a success on standard output.
  if (argc < 2) {
    std::fputs(app.help().c_str(), stderr);
    return 2;
  }
  try {
    // Checks, option functions and command callbacks all run in here. The help and version
    // exceptions derive from ParseError, so they must be caught before it or they would be told as
    // errors.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "mura-cli: %s\n", problemOf(app, e).c_str());
    const auto chosen = app.get_subcommands();
    if (chosen.empty())
      std::fputs("usage: mura-cli COMMAND [ARGUMENTS]; mura-cli --help lists the commands\n", stderr);
    else
      std::fprintf(stderr, "usage: mura-cli %s\n", synopsis(*chosen.front()).c_str());
    // Always 2, not the library's own code for the error, which would clash with the documented
    // statuses.
    return 2;
  }

  // Installed before any handler runs, so that the messages of the log reader and of an analysis
  // go to standard error in mura-cli's form.
  useCliNotices();
  // A folder others can write in could send what this run writes wherever they choose.
  if (const std::string problem = store::dataFolderProblem(store::dataDirectory()); !problem.empty()) {
    std::fprintf(stderr, "mura-cli: %s\n", problem.c_str());
    // This stops every command, those that only read included; --help and --version have already
    // returned.
    return 1;
  }
  // A typo in the drive map would otherwise show only as a drive not present.
  for (const std::string& item : store::skippedDriveMapItems())
    std::fprintf(stderr,
                 "mura-cli: MURA_DRIVES: %s: left out (each item is a letter C to Z, \"=\" and an absolute "
                 "path, each letter once)\n",
                 item.c_str());
  // Map items left out are only told, and the command still runs. Its result becomes the exit
  // status.
  for (const auto& [sub, handler] : commands)
    if (sub->parsed()) return handler(call);
  return 2;
}

}  // namespace

}  // namespace mura::cli

// A handler need not come back here: a log refused outside withLog ends the program at once
// through std::exit(1).
int main(int argc, char** argv) {
  return mura::cli::run(argc, argv);
}
