#pragma once
// The editor's command line: the same save library as the window, without a
// window or a display. It reads saves and never writes one.
//
//   mv4edit --check FILE...         "정상" or the load message, per file
//   mv4edit --dump [--text] FILE    the save as JSON, or as a Korean listing
//   mv4edit --changes OLD NEW       the changes between two saves
//   mv4edit --list [--json] [DIR]   the saves of a folder with their summaries
//   mv4edit --backups [--json] FILE the earlier versions of a save, from its
//                                   history (TSaveHistory::ProgramRoot) and beside it
//   mv4edit --help | --version
//
// Output and messages are UTF-8, and safe in any terminal: names (of files,
// in saves) show their controls, direction overrides, line breaks and tabs
// as codes and their backslashes doubled, and nothing else the program
// writes holds a character a terminal would act on (see Printable). A file's
// name that is no UTF-8 is found and listed, its bytes shown as \xHH.
//
// Exit status: 0 success (all saves, equal saves); 1 a file that is no save
// (--check, --dump, --list), a version that cannot be read (--backups), saves
// that differ (--changes); 2 a usage error, a file --changes could not load,
// or output that could not be written (a full disk). Output to a pipe whose
// reader has gone ends the program by SIGPIPE, quietly (status 141 in a
// shell; see main.cpp).

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TCommandLine
{
public:
    enum Status { Success = 0, Failed = 1, Trouble = 2 };

    // True when the arguments (argv[0] the program) ask for the command line
    // rather than the window: the first is "-h" or starts with "--", and is
    // neither a lone "--" nor one of Qt's own options ("--style"). Qt's
    // options with one dash ("-platform", "-session") stay the window's.
    static bool Wanted(const QStringList& arguments);
    // The save the window is to open: the first argument, or the one after
    // a leading "--"; empty for none.
    static QString WindowFile(const QStringList& arguments);

    // Runs the command of arguments (argv[0] the program), writing its
    // results to out and its errors to err; returns the exit status.
    static int Run(const QStringList& arguments, QIODevice& out, QIODevice& err);

    // The commands on images already read and checked.
    // The changes from before to after, one per line; Success when there are
    // none, Failed when there are, Trouble when they could not be written.
    static int Changes(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                       QIODevice& out);
    // The image as JSON, or with text as a Korean listing; file names it.
    // Failed for an image shorter than the save's tables (nothing written),
    // Trouble when the output could not be written.
    static int Dump(const QString& file, const std::vector<std::uint8_t>& image, bool text, QIODevice& out);

    static QString HelpText();
    static QString VersionText();
};
