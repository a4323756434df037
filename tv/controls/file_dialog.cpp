/*
 * Lets the user choose a file by typing a name or by walking through folders in a list. The
 * dialog's directory and wildCard say what is listed; valid() resolves the typed text with
 * fileName() and either accepts it, reports an error, or moves to another folder or wildcard and
 * stays open. The parts talk through broadcasts in the dialog: the list announces its focused
 * record, the name line and the information pane follow it, and a double click comes back as cmOK.
 * Once set, directory ends in '/', because names are appended to it directly.
 */
#include "tv/controls/file_dialog.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "tv/controls/button.h"
#include "tv/controls/history.h"
#include "tv/controls/label.h"
#include "tv/controls/message_box.h"
#include "tv/controls/scroll_bar.h"
#include "tv/core/draw_buffer.h"
#include "tv/core/palette.h"
#include "tv/platform/commands.h"
#include "tv/platform/event.h"
#include "tv/platform/text_units.h"

namespace {

constexpr const char* invalidDirectoryText = "Invalid drive or directory";
constexpr const char* invalidFileText = "Invalid file name.";

bool isWild(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// The result is a view into the argument, which must outlive it. A path ending in '/' gives an
// empty name.
std::string_view lastComponent(std::string_view path) {
  std::size_t p = path.rfind('/');
  return p == std::string_view::npos ? path : path.substr(p + 1);
}

// Keeps the final '/', so the result can serve as directory: "/home/a.txt" gives "/home/".
std::string_view parentOf(std::string_view path) {
  std::size_t p = path.rfind('/');
  if (p == std::string_view::npos) return {};
  return path.substr(0, p + 1);
}

// Lexical clean-up of an absolute path: no empty, "." or ".." parts. A trailing '/' is kept.
std::string normalize(const std::string& path) {
  // "/usr/./lib/../bin/" leaves the parts usr and bin and becomes "/usr/bin/". A ".." at the root
  // is ignored. Only the text is looked at, so a symbolic link before ".." is not followed.
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out = "/";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  // The root has no parts and is already "/", so it gets no second slash.
  if (!parts.empty() && !path.empty() && path.back() == '/') out += '/';
  return out;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string currentDirectory() {
  std::vector<char> buf(MAXPATH);
  // getcwd fails when the folder is gone or its path is longer than the buffer; the root then
  // stands in.
  if (::getcwd(buf.data(), buf.size()) == nullptr) return "/";
  std::string d = buf.data();
  if (d.empty() || d.back() != '/') d += '/';
  return d;
}

// Packed date (high half) and time (low half) of a moment in local time, within the packed range.
std::uint32_t packedTime(std::time_t t) {
  std::tm tm{};
  // A time that cannot be converted, or lies before 1980, becomes 1 January 1980; one after 2107
  // becomes the last moment the format holds. The seven year bits count from 1980.
  if (::localtime_r(&t, &tm) == nullptr) return (0u << 25) | (1u << 21) | (1u << 16);
  int year = tm.tm_year + 1900;
  if (year < 1980) return (1u << 21) | (1u << 16);
  if (year > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  // 15 March 2024 gives 44 << 9 | 3 << 5 | 15 = 22639. The seconds are halved below to fit five
  // bits, so 14:30:10 gives 14 << 11 | 30 << 5 | 5 = 29637. With the date in the high half, later
  // times compare as greater numbers.
  std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                       (static_cast<std::uint32_t>(tm.tm_mon + 1) << 5) |
                       static_cast<std::uint32_t>(tm.tm_mday);
  std::uint32_t time = (static_cast<std::uint32_t>(tm.tm_hour) << 11) |
                       (static_cast<std::uint32_t>(tm.tm_min) << 5) |
                       static_cast<std::uint32_t>(tm.tm_sec / 2);
  return (date << 16) | time;
}

// The caller receives a new record and must hand it on or delete it. A name longer than the field
// is cut, still with its terminator.
TSearchRec* makeRec(const char* name, const struct stat& st, bool directory) {
  auto* r = new TSearchRec;
  r->attr = directory ? FA_DIREC : 0x20;
  r->time = packedTime(st.st_mtime);
  r->size = directory ? 0 : static_cast<std::int64_t>(st.st_size);
  std::snprintf(r->name, sizeof r->name, "%s", name);
  return r;
}

// Compares without regard to case and without recursion: star remembers the latest '*' and mark
// where its text began in the name.
bool matchFrom(std::string_view p, std::string_view n) {
  std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || std::tolower(static_cast<unsigned char>(p[pi])) ==
                                              std::tolower(static_cast<unsigned char>(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      // On a mismatch the latest '*' takes one more character and matching resumes behind it. For
      // "*.log" and "a.b.log" the first dot fails at 'b', so the star grows until it covers "a.b".
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// Null when the view has no owner or sits in another kind of group, so callers test the result.
TFileDialog* dialogOf(TView* v) {
  return dynamic_cast<TFileDialog*>(v->owner);
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  // This pattern also has to accept names without a dot, such as "makefile", which matchFrom()
  // would refuse.
  if (pattern == "*.*") return true;
  return matchFrom(pattern, name);
}

// The name line.

TFileInputLine::TFileInputLine(const TRect& bounds, int aMaxLen) : TInputLine(bounds, aMaxLen) {
  eventMask |= evBroadcast;
}

void TFileInputLine::handleEvent(TEvent& event) {
  TInputLine::handleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmFileFocused && (state & sfSelected) == 0) {
    auto* rec = static_cast<TSearchRec*>(event.message.infoPtr);
    TFileDialog* d = dialogOf(this);
    std::string wild = d != nullptr ? d->wildCard : std::string("*.*");
    if (rec == nullptr || rec->name[0] == '\0')
      data = wild;
    else if (rec->attr & FA_DIREC)
      data = std::string(rec->name) + "/" + wild;
    else
      data = rec->name;
    // The old positions may lie beyond the end of the new text.
    curPos = selStart = selEnd = firstPos = 0;
    drawView();
  }
}

// The list.

TFileList::TFileList(const TRect& bounds, TScrollBar* aScrollBar) : TListBox(bounds, 2, aScrollBar) {}

TFileList::~TFileList() {
  TObject::destroy(items);
  items = nullptr;
}

// The list owns its collection. Clearing the pointer keeps the destructor, which runs later, from
// destroying it again.
void TFileList::shutDown() {
  TObject::destroy(items);
  items = nullptr;
  TListBox::shutDown();
}

void TFileList::newList(TCollection* aList) {
  TListBox::newList(aList);
}

// The range test covers an empty list, where item 0 does not exist. The record sent still belongs
// to the collection, so a receiver that needs it later must copy it.
void TFileList::focusItem(int item) {
  TListBox::focusItem(item);
  if (items != nullptr && item >= 0 && item < items->getCount() && owner != nullptr)
    message(owner, evBroadcast, cmFileFocused, items->at(item));
}

void TFileList::selectItem(int item) {
  if (items != nullptr && item >= 0 && item < items->getCount() && owner != nullptr)
    message(owner, evBroadcast, cmFileDoubleClicked, items->at(item));
}

// dest needs maxLen + 1 bytes, as the terminator follows up to maxLen characters. The '/' marks a
// folder on screen only; the record's name stays without it.
void TFileList::getText(char* dest, int item, int maxLen) {
  dest[0] = '\0';
  if (items == nullptr || item < 0 || item >= items->getCount() || maxLen <= 0) return;
  const TSearchRec* r = fileList()->at(item);
  std::string s = r->name;
  if (r->attr & FA_DIREC) s += '/';
  std::size_t n = std::min(s.size(), static_cast<std::size_t>(maxLen));
  std::memcpy(dest, s.data(), n);
  dest[n] = '\0';
}

// Returns whether the folder could be opened; if not, the list is still replaced, by an empty one.
// directory must end in '/'.
bool TFileList::readDirectory(const std::string& directory, std::string_view wildCard) {
  std::vector<TSearchRec*> found;
  bool ok = false;
  if (DIR* d = ::opendir(directory.c_str())) {
    ok = true;
    while (dirent* e = ::readdir(d)) {
      const char* name = e->d_name;
      // Dot names are hidden, as the host's own listings keep them; ".." is added below.
      if (name[0] == '.') continue;
      struct stat st {};
      std::string full = directory + name;
      // stat follows links, so a link to a folder counts as a folder. A link whose target is
      // missing is listed from its own data, and an entry that has vanished meanwhile is skipped.
      if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;
      bool dir = S_ISDIR(st.st_mode);
      // Folders are listed whatever the wildcard, or the user could not walk into them.
      if (!dir && !wildcardMatch(wildCard, name)) continue;
      found.push_back(makeRec(name, st, dir));
    }
    ::closedir(d);
    if (directory != "/") {
      // Starts zeroed, so if the parent cannot be read its time falls back to the earliest packed
      // date.
      struct stat st {};
      ::stat((directory + "..").c_str(), &st);
      found.push_back(makeRec("..", st, true));
    }
  }
  // Sorted first, so a folder of many files fills the collection by appending.
  std::sort(found.begin(), found.end(),
            [](const TSearchRec* a, const TSearchRec* b) { return compareSearchRecs(*a, *b) < 0; });
  auto* coll = new TFileCollection(static_cast<ccIndex>(std::max<std::size_t>(found.size(), 5)), 5);
  for (TSearchRec* r : found) coll->insert(r);
  newList(coll);
  // With no entry to focus, the name line and the pane would go on showing the last file. The
  // record with an empty name makes the line show the wildcard and the pane clear its facts.
  if (coll->getCount() == 0 && owner != nullptr) {
    static TSearchRec noFile;
    message(owner, evBroadcast, cmFileFocused, &noFile);
  }
  return ok;
}

// The information pane.

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) {
  eventMask |= evBroadcast;
}

TPalette& TFileInfoPane::getPalette() const {
  static TPalette palette("\x1E", 1);
  return palette;
}

void TFileInfoPane::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmFileFocused &&
      event.message.infoPtr != nullptr) {
    // Copied, because the record goes away with its collection while the pane may be drawn again
    // at any time.
    fileBlock = *static_cast<TSearchRec*>(event.message.infoPtr);
    drawView();
  }
}

void TFileInfoPane::draw() {
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const ushort color = getColor(1);
  const int width = size.x - 2;
  TFileDialog* d = dialogOf(this);

  TDrawBuffer b;
  b.moveChar(0, ' ', color, size.x);
  if (d != nullptr) {
    // A long path shows its end, where the folder's own name is.
    std::string path = d->directory + d->wildCard;
    // If the path is 60 cells wide and the room 45, the first 15 cells are skipped.
    int w = textWidth(path);
    b.moveText(1, path, color, width, std::max(0, w - width));
  }
  writeLine(0, 0, size.x, 1, b);

  b.moveChar(0, ' ', color, size.x);
  if (fileBlock.name[0] != '\0') {
    char facts[64];
    // Undoes packedTime(): 22639 gives day 15, month 3 and year 44 + 1980. Hour 0 is shown as 12
    // am and hour 13 as 1 pm; a month outside 1 to 12 falls back to the first name, so the table
    // is never read out of bounds.
    unsigned date = fileBlock.time >> 16;
    unsigned time = fileBlock.time & 0xFFFF;
    unsigned month = (date >> 5) & 0x0F;
    unsigned hour = time >> 11;
    char sizeText[24];
    if (fileBlock.attr & FA_DIREC)
      std::snprintf(sizeText, sizeof sizeText, "%s", "Directory");
    else
      std::snprintf(sizeText, sizeof sizeText, "%lld", static_cast<long long>(fileBlock.size));
    std::snprintf(facts, sizeof facts, "%12s  %s %2u, %4u  %2u:%02u%s", sizeText,
                  months[(month >= 1 && month <= 12) ? month - 1 : 0], date & 0x1F, (date >> 9) + 1980,
                  hour % 12 == 0 ? 12 : hour % 12, (time >> 5) & 0x3F, hour < 12 ? "am" : "pm");
    const int factsWidth = static_cast<int>(std::strlen(facts));
    // The facts keep their full width and the name gets the rest. In a pane of 47 columns, 35
    // cells of facts leave 45 - 35 - 1 = 9 for the name, with one blank between.
    const int nameWidth = std::max(0, width - factsWidth - 1);
    b.moveText(1, fileBlock.name, color, nameWidth);
    b.moveStr(std::max(1, size.x - 1 - factsWidth), facts, color);
  }
  writeLine(0, 1, size.x, 1, b);
  b.moveChar(0, ' ', color, size.x);
  for (int y = 2; y < size.y; ++y) writeLine(0, y, size.x, 1, b);
}

// The dialog.

TFileDialog::TFileDialog(std::string_view aWildCard, std::string_view aTitle, std::string_view inputName,
                         ushort aOptions, uchar histId)
    : TDialog(TRect(15, 1, 64, 20), aTitle), wildCard(aWildCard) {
  // The dialog is centred, so the corners given above matter only for its size, 49 by 19.
  options |= ofCentered;
  if (wildCard.empty()) wildCard = "*.*";

  // Created before its label and history button, which both take a pointer to it.
  fileNameLine = new TFileInputLine(TRect(3, 3, 31, 4), MAXPATH);
  fileNameLine->data = wildCard;
  insert(fileNameLine);
  insert(new TLabel(TRect(2, 2, 3 + cstrWidth(inputName), 3), inputName, fileNameLine));
  insert(new THistory(TRect(31, 3, 34, 4), fileNameLine, histId));

  auto* bar = new TScrollBar(TRect(3, 14, 34, 15));
  insert(bar);
  fileListView = new TFileList(TRect(3, 6, 34, 14), bar);
  insert(fileListView);
  insert(new TLabel(TRect(2, 5, 8, 6), "~F~iles", fileListView));

  // The buttons the options ask for, one under the other; the first is the default.
  ushort flags = bfDefault;
  TRect r(35, 3, 46, 5);
  // flags and r are captured by reference, so each button added changes the next: only the first
  // gets bfDefault, and each starts three rows lower, two for the button and one as a gap. Cancel
  // takes the next free place and is never the default.
  auto button = [&](ushort option, const char* title, ushort command) {
    if (!(aOptions & option)) return;
    insert(new TButton(r, title, command, flags));
    flags = bfNormal;
    r.move(0, 3);
  };
  button(fdOpenButton, "~O~pen", cmFileOpen);
  button(fdOKButton, "O~K~", cmFileOpen);
  button(fdReplaceButton, "~R~eplace", cmFileReplace);
  button(fdClearButton, "~C~lear", cmFileClear);
  insert(new TButton(r, "Cancel", cmCancel, bfNormal));
  insert(new TFileInfoPane(TRect(1, 16, 48, 18)));

  selectNext(false);
  // With fdNoLoadDir the list and directory stay empty until readDirectory() runs or valid() moves
  // to a folder.
  if ((aOptions & fdNoLoadDir) == 0) readDirectory();
}

// The base class destroys the child views, so the pointers are dropped first; fileName() tests for
// that.
void TFileDialog::shutDown() {
  fileNameLine = nullptr;
  fileListView = nullptr;
  TDialog::shutDown();
}

void TFileDialog::readDirectory() {
  // Goes back to the current folder of the process, wherever the dialog had moved.
  directory = currentDirectory();
  fileListView->readDirectory(directory, wildCard);
}

std::string TFileDialog::fileName() const {
  std::string typed = fileNameLine != nullptr ? fileNameLine->data : std::string();
  // Surrounding blanks are never part of what the user meant.
  std::size_t a = typed.find_first_not_of(' ');
  std::size_t e = typed.find_last_not_of(' ');
  typed = a == std::string::npos ? std::string() : typed.substr(a, e - a + 1);
  // Text starting with '/' stands by itself; anything else is taken from the listed folder, so
  // "../a.txt" in "/home/x/" becomes "/home/a.txt".
  std::string path = normalize(!typed.empty() && typed[0] == '/' ? typed : directory + typed);

  // A bare name takes the wildcard's extension, as in "murac" for "mura?.log", unless something of
  // that name exists.
  std::string_view name = lastComponent(path);
  std::string_view wildName = lastComponent(wildCard);
  // "notes" with "*.txt" becomes "notes.txt", while "*.*" adds nothing, as its extension is itself
  // a wildcard. An existing folder keeps its bare name, which valid() needs to recognise it. name
  // points into path and must not be used after the append.
  std::size_t dot = wildName.rfind('.');
  if (!name.empty() && name.find('.') == std::string_view::npos && dot != std::string_view::npos &&
      dot + 1 < wildName.size() && !isWild(wildName.substr(dot)) && !isWild(name) && !exists(path))
    path += wildName.substr(dot);
  return path;
}

void TFileDialog::getFileName(char* s) const {
  std::string path = fileName();
  // The caller's buffer must hold MAXPATH bytes; a longer path is cut to leave room for the
  // terminator.
  std::size_t n = std::min(path.size(), static_cast<std::size_t>(MAXPATH - 1));
  std::memcpy(s, path.data(), n);
  s[n] = '\0';
}

// Listing a folder needs read permission, and reading the data of its entries needs search
// permission. On failure the user is told and put back in the name line, and the callers leave the
// listed folder as it was.
bool TFileDialog::checkDirectory(const std::string& dir) {
  if (isDirectory(dir) && ::access(dir.c_str(), R_OK | X_OK) == 0) return true;
  messageBox(invalidDirectoryText, mfError | mfOKButton);
  fileNameLine->select();
  return false;
}

bool TFileDialog::valid(ushort command) {
  // cmValid does not ask about a file name, so it must neither move the dialog nor show a message.
  if (command == cmValid) return TDialog::valid(command);
  if (!TDialog::valid(command)) return false;
  if (command == cmCancel || command == cmFileClear) return true;

  std::string path = fileName();
  std::string_view name = lastComponent(path);
  if (isWild(name)) {
    std::string dir(parentOf(path));
    if (checkDirectory(dir)) {
      directory = dir;
      wildCard = std::string(name);
      // With cmFileInit the list is filled but the focus stays where it is.
      if (command != cmFileInit) fileListView->select();
      fileListView->readDirectory(directory, wildCard);
    }
    return false;
  }
  if (isDirectory(path)) {
    std::string dir = path.back() == '/' ? path : path + "/";
    if (checkDirectory(dir)) {
      directory = dir;
      if (command != cmFileInit) fileListView->select();
      fileListView->readDirectory(directory, wildCard);
    }
    return false;
  }
  // The file itself need not exist, only its folder, so a new name can be given for saving.
  if (!name.empty() && isDirectory(std::string(parentOf(path)))) return true;
  messageBox(invalidFileText, mfError | mfOKButton);
  return false;
}

void TFileDialog::handleEvent(TEvent& event) {
  // Taken before TDialog sees it, as that would end the modal run on cmOK without calling valid().
  // Cancel is left to the base class.
  if (event.what == evCommand) {
    const ushort c = event.message.command;
    if (c == cmFileOpen || c == cmFileReplace || c == cmFileClear || c == cmOK) {
      // Folders and wildcards move the dialog instead of ending it.
      if (valid(c)) endModal(c);
      clearEvent(event);
      return;
    }
  }
  TDialog::handleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmFileDoubleClicked) {
    clearEvent(event);
    // The queued cmOK comes back through the branch above, so a double click on a folder opens it
    // and one on a file ends the dialog.
    TEvent e = makeCommandEvent(cmOK);
    putEvent(e);
  }
}
