#include "tv/platform/terminal_backend.h"

// The view headers come first: the curses header defines macros that would clash with their names.
#include "tv/platform/cp437.h"
#include "tv/platform/keys.h"
#include "tv/platform/terminal_keys.h"

#define NCURSES_NOMACROS
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <map>
#include <vector>

namespace {

// What a signal handler may use to hand the terminal back: saved modes and a reset string, no curses.
struct Restore {
  volatile sig_atomic_t active = 0;
  bool haveTermios = false;
  struct termios saved {};
  char reset[256] = {};
  size_t resetLen = 0;
};
Restore gRestore;
bool gAtexitInstalled = false;
bool gCursesActive = false;

void restoreFromSignal() {
  if (gRestore.active == 0) return;
  gRestore.active = 0;
  if (gRestore.resetLen > 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, gRestore.reset, gRestore.resetLen);
    (void)ignored;
  }
  if (gRestore.haveTermios) ::tcsetattr(STDIN_FILENO, TCSANOW, &gRestore.saved);
}

void onFatalSignal(int sig) {
  restoreFromSignal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void restoreAtExit() {
  if (gCursesActive) {
    endwin();
    gCursesActive = false;
    gRestore.active = 0;
  }
  restoreFromSignal();
}

// The line drawing letter of the terminal's alternate character set for a PC line or shade; 0 when
// it has none. Double lines are drawn single.
char acsLetter(char32_t ch) {
  switch (ch) {
    case U'─':
    case U'═':
      return 'q';
    case U'│':
    case U'║':
      return 'x';
    case U'┌':
    case U'╔':
    case U'╒':
    case U'╓':
      return 'l';
    case U'┐':
    case U'╗':
    case U'╕':
    case U'╖':
      return 'k';
    case U'└':
    case U'╚':
    case U'╘':
    case U'╙':
      return 'm';
    case U'┘':
    case U'╝':
    case U'╛':
    case U'╜':
      return 'j';
    case U'├':
    case U'╠':
    case U'╞':
    case U'╟':
      return 't';
    case U'┤':
    case U'╣':
    case U'╡':
    case U'╢':
      return 'u';
    case U'┬':
    case U'╦':
    case U'╤':
    case U'╥':
      return 'w';
    case U'┴':
    case U'╩':
    case U'╧':
    case U'╨':
      return 'v';
    case U'┼':
    case U'╬':
    case U'╪':
    case U'╫':
      return 'n';
    case U'░':
      return 'h';
    case U'▒':
    case U'▓':
      return 'a';
    case U'█':
    case U'■':
    case U'▄':
    case U'▀':
    case U'▌':
    case U'▐':
      return '0';
    case U'↑':
    case U'▲':
      return '-';
    case U'↓':
    case U'▼':
      return '.';
    case U'←':
    case U'◄':
      return ',';
    case U'→':
    case U'►':
      return '+';
    case U'·':
    case U'∙':
    case U'•':
      return '~';
    case U'°':
      return 'f';
    case U'±':
      return 'g';
    default:
      return 0;
  }
}

// The terminal descriptions ask for button reports only; drags (moving a window, a scroll bar's
// thumb) also need the motion reports of a pressed button.
void enableDragReports() {
  std::fputs("\033[?1002h", stdout);
  std::fflush(stdout);
}
void disableDragReports() {
  std::fputs("\033[?1002l", stdout);
  std::fflush(stdout);
}

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGABRT, SIGQUIT, SIGBUS, SIGFPE};

void appendCap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  const size_t n = std::strlen(s);
  if (gRestore.resetLen + n >= sizeof(gRestore.reset)) return;
  std::memcpy(gRestore.reset + gRestore.resetLen, s, n);
  gRestore.resetLen += n;
}

void appendRaw(const char* s) {
  const size_t n = std::strlen(s);
  if (gRestore.resetLen + n >= sizeof(gRestore.reset)) return;
  std::memcpy(gRestore.reset + gRestore.resetLen, s, n);
  gRestore.resetLen += n;
}

// PC colour numbers (blue = 1, red = 4) in curses order (red = 1, blue = 4).
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

struct TTerminalBackend::State {
  SCREEN* screen = nullptr;
  bool colors16 = false;
  bool colorsOn = false;
  TTermKeyMap keys;
  std::deque<TEvent> queue;
  uchar buttons = 0;
  TPoint lastPress{-1, -1};
  std::chrono::steady_clock::time_point lastPressTime{};
  TPoint cursor{0, 0};
  bool cursorVisible = false;
  bool cursorInsert = false;
  const char* failure = nullptr;  // none known: the general words of TBackend
};

TTerminalBackend::TTerminalBackend() : s_(std::make_unique<State>()) {}

TTerminalBackend::~TTerminalBackend() {
  done();
}

bool TTerminalBackend::init() {
  if (gCursesActive) return true;
  // Keys come from standard input: from a file or a pipe there would be none, and the event loop
  // would spin on the end of its input for ever.
  if (!::isatty(STDIN_FILENO)) {
    s_->failure = "standard input is not a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    s_->failure = "TERM is not set";
    return false;
  }
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  s_->keys.utf8 =
      codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  gRestore.haveTermios = ::tcgetattr(STDIN_FILENO, &gRestore.saved) == 0;
  s_->screen = newterm(nullptr, stdout, stdin);
  if (s_->screen == nullptr) {
    s_->failure = "TERM names a terminal type this system does not know";
    return false;
  }
  set_term(s_->screen);
  // A terminal that cannot move its cursor (TERM=dumb) cannot show a full screen.
  char* move = tigetstr(const_cast<char*>("cup"));
  if (move == nullptr || move == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(s_->screen);
    s_->screen = nullptr;
    s_->failure = "the terminal (TERM) cannot move the cursor";
    return false;
  }
  gCursesActive = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(25);
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);
  enableDragReports();
  curs_set(0);
  if (has_colors()) {
    start_color();
    s_->colorsOn = true;
    s_->colors16 = COLORS >= 16 && COLOR_PAIRS >= 257;
    const int n = s_->colors16 ? 16 : 8;
    for (int bg = 0; bg < n; ++bg)
      for (int fg = 0; fg < n; ++fg) {
        const short cf = static_cast<short>(kPcToCurses[fg & 7] + (fg >= 8 ? 8 : 0));
        const short cb = static_cast<short>(kPcToCurses[bg & 7] + (bg >= 8 ? 8 : 0));
        init_pair(static_cast<short>(bg * n + fg + 1), cf, cb);
      }
  }
  // Ctrl and Shift forms of the cursor keys, where the terminal describes them.
  const struct {
    const char* cap;
    ushort key;
  } extra[] = {{"kLFT5", kbCtrlLeft}, {"kRIT5", kbCtrlRight}, {"kHOM5", kbCtrlHome}, {"kEND5", kbCtrlEnd},
               {"kPRV5", kbCtrlPgUp}, {"kNXT5", kbCtrlPgDn},  {"kUP5", kbCtrlUp},    {"kDN5", kbCtrlDown}};
  for (const auto& e : extra) {
    char* seq = tigetstr(const_cast<char*>(e.cap));
    if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) continue;
    const int code = key_defined(seq);
    if (code > 0) s_->keys.extraKeys[code] = e.key;
  }
  // The reset a signal handler writes: mouse reports off, colours and cursor normal, main screen back.
  gRestore.resetLen = 0;
  appendRaw("\033[?1000l\033[?1002l\033[?1003l\033[?1006l");
  appendCap("sgr0");
  appendCap("cnorm");
  appendCap("rmkx");
  appendCap("rmcup");
  gRestore.active = 1;
  if (!gAtexitInstalled) {
    gAtexitInstalled = true;
    std::atexit(restoreAtExit);
    for (int sig : kFatalSignals) std::signal(sig, onFatalSignal);
  }
  erase();
  return true;
}

void TTerminalBackend::done() {
  if (!gCursesActive) return;
  disableDragReports();
  curs_set(1);
  endwin();
  gCursesActive = false;
  gRestore.active = 0;
  if (s_->screen != nullptr) {
    delscreen(s_->screen);
    s_->screen = nullptr;
  }
}

const char* TTerminalBackend::initFailure() const {
  return s_->failure != nullptr ? s_->failure : TBackend::initFailure();
}

TPoint TTerminalBackend::screenSize() const {
  if (!gCursesActive) return {80, 25};
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  return {std::max(1, w), std::max(1, h)};
}

void TTerminalBackend::writeCells(int x, int y, const TCell* cells, int count) {
  if (!gCursesActive) return;
  const TPoint sz = screenSize();
  if (y < 0 || y >= sz.y) return;
  if (x < 0) {
    cells -= x;
    count += x;
    x = 0;
  }
  count = std::min(count, sz.x - x);
  if (count <= 0) return;
  for (int k = 0; k < count; ++k) {
    char32_t ch = cells[k].ch;
    // The right half of a wide character is drawn with its left half; an orphan (its left half
    // clipped off) becomes a blank, as does a left half whose right half is not there.
    if (ch == cellContinuation) {
      if (k > 0 && isWideChar(cells[k - 1].ch)) continue;
      ch = U' ';
    }
    bool wide = isWideChar(ch);
    if (wide && (k + 1 >= count || cells[k + 1].ch != cellContinuation)) {
      ch = U' ';
      wide = false;
    }
    // Control characters are never sent raw.
    attr_t attrs = A_NORMAL;
    if (ch < 0x20) ch = cp437ToUnicode(static_cast<uint8_t>(ch));
    if (!s_->keys.utf8) {
      // Without UTF-8, lines and shades come from the terminal's line drawing set.
      if (ch >= 0x7F) {
        const char acs = acsLetter(ch);
        if (acs != 0) attrs |= A_ALTCHARSET;
        ch = acs != 0 ? static_cast<char32_t>(acs) : U'?';
      }
    } else if ((ch >= 0x7F && ch < 0xA0) || wcwidth(static_cast<wchar_t>(ch)) != (wide ? 2 : 1)) {
      // The terminal's own idea of the width must match the cells, or the grid would slip.
      ch = U'?';
    }
    const uint8_t a = cells[k].attr;
    int fg = a & 0x0F, bg = (a >> 4) & 0x0F;
    short pair = 0;
    if (s_->colorsOn) {
      if (!s_->colors16) {
        if (fg >= 8) attrs |= A_BOLD;
        fg &= 7;
        bg &= 7;
        pair = static_cast<short>(bg * 8 + fg + 1);
      } else {
        pair = static_cast<short>(bg * 16 + fg + 1);
      }
    } else if (bg >= 7) {
      attrs |= A_REVERSE;
    }
    cchar_t cell{};
    wchar_t wch[2] = {static_cast<wchar_t>(ch), L'\0'};
    setcchar(&cell, wch, attrs, pair, nullptr);
    if (wide && ch != U'?') {
      mvwadd_wch(stdscr, y, x + k, &cell);  // a wide character takes its two cells in curses too
    } else {
      mvwadd_wchnstr(stdscr, y, x + k, &cell, 1);
      if (wide) mvwadd_wchnstr(stdscr, y, x + k + 1, &cell, 1);  // one the terminal cannot draw: "??"
    }
    if (wide) ++k;
  }
}

void TTerminalBackend::setCursor(int x, int y, bool visible, bool insertMode) {
  s_->cursor = {x, y};
  s_->cursorVisible = visible;
  s_->cursorInsert = insertMode;
}

void TTerminalBackend::flush() {
  if (!gCursesActive) return;
  if (s_->cursorVisible) {
    wmove(stdscr, s_->cursor.y, s_->cursor.x);
    curs_set(s_->cursorInsert ? 2 : 1);
  } else {
    curs_set(0);
  }
  wrefresh(stdscr);
}

bool TTerminalBackend::mouseEvent(TEvent& e, bool& clickUp) {
  clickUp = false;
  MEVENT me{};
  if (getmouse(&me) != OK) return false;
  e = TEvent{};
  e.mouse.where = {me.x, me.y};
  const mmask_t b = me.bstate;
  if ((b & (BUTTON1_PRESSED | BUTTON3_PRESSED)) != 0) {
    const uchar button = (b & BUTTON1_PRESSED) != 0 ? mbLeftButton : mbRightButton;
    const auto now = std::chrono::steady_clock::now();
    const bool dbl =
        s_->lastPress == e.mouse.where && now - s_->lastPressTime < std::chrono::milliseconds(400);
    s_->lastPress = dbl ? TPoint{-1, -1} : e.mouse.where;
    s_->lastPressTime = now;
    s_->buttons = button;
    e.what = evMouseDown;
    e.mouse.buttons = button;
    e.mouse.eventFlags = dbl ? meDoubleClick : 0;
  } else if ((b & (BUTTON1_RELEASED | BUTTON3_RELEASED)) != 0) {
    s_->buttons = 0;
    e.what = evMouseUp;
  } else if ((b & (BUTTON1_CLICKED | BUTTON3_CLICKED | BUTTON1_DOUBLE_CLICKED)) != 0) {
    e.what = evMouseDown;
    e.mouse.buttons = (b & BUTTON3_CLICKED) != 0 ? mbRightButton : mbLeftButton;
    e.mouse.eventFlags = (b & BUTTON1_DOUBLE_CLICKED) != 0 ? meDoubleClick : 0;
    clickUp = true;
  } else if ((b & REPORT_MOUSE_POSITION) != 0) {
    e.what = evMouseMove;
    e.mouse.buttons = s_->buttons;
    e.mouse.eventFlags = meMouseMoved;
  } else {
    return false;
  }
  return true;
}

bool TTerminalBackend::getEvent(TEvent& event, int waitMs) {
  if (!gCursesActive) return false;
  if (s_->queue.empty()) {
    // Read what one key press sent (the first read may wait), then decode it as a whole.
    std::vector<TTermInput> in;
    wtimeout(stdscr, std::max(0, waitMs));
    for (;;) {
      wint_t wch = 0;
      const int r = wget_wch(stdscr, &wch);
      if (r == ERR) break;
      if (r == KEY_CODE_YES && static_cast<int>(wch) == KEY_MOUSE) {
        TEvent e;
        bool clickUp = false;
        if (mouseEvent(e, clickUp)) {
          in.push_back({TTermInput::event, 0, e});
          if (clickUp) {
            TEvent up = e;
            up.what = evMouseUp;
            up.mouse.buttons = 0;
            up.mouse.eventFlags = 0;
            in.push_back({TTermInput::event, 0, up});
          }
        }
      } else if (r == KEY_CODE_YES) {
        if (static_cast<int>(wch) != KEY_RESIZE)
          in.push_back({TTermInput::keyCode, static_cast<int>(wch), {}});
      } else {
        in.push_back({TTermInput::character, static_cast<int>(wch), {}});
      }
      wtimeout(stdscr, 0);
    }
    decodeTermInput(in, s_->keys, s_->queue);
  }
  if (s_->queue.empty()) return false;
  event = s_->queue.front();
  s_->queue.pop_front();
  return true;
}

void TTerminalBackend::beep() {
  if (gCursesActive) ::beep();
}

void TTerminalBackend::suspend() {
  if (!gCursesActive) return;
  disableDragReports();
  curs_set(1);
  endwin();
  gRestore.active = 0;
}

void TTerminalBackend::resume() {
  if (!gCursesActive) return;
  gRestore.active = 1;
  reset_prog_mode();
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  enableDragReports();
}
