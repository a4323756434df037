#pragma once
// The file dialog: a name line with its history list, the files of the current folder that match the
// wildcard (without regard to letter case) followed by its subfolders ("name/") and "..", an
// information pane, and the buttons the options ask for. Choosing a folder, or typing a folder or a
// path with a wildcard, moves there; typing a file name and pressing Open ends the dialog with that
// name's full host path (whether or not the file exists: the caller checks). It starts in the current
// directory.
#include <string>
#include <string_view>

#include "tv/controls/dialog.h"
#include "tv/controls/input_line.h"
#include "tv/controls/list_box.h"
#include "tv/data/collections.h"

inline constexpr int MAXPATH = 4096;

inline constexpr ushort fdOKButton = 0x0001;
inline constexpr ushort fdOpenButton = 0x0002;
inline constexpr ushort fdReplaceButton = 0x0004;
inline constexpr ushort fdClearButton = 0x0008;
inline constexpr ushort fdNoLoadDir = 0x0100;

inline constexpr ushort cmFileOpen = 1001;
inline constexpr ushort cmFileReplace = 1002;
inline constexpr ushort cmFileClear = 1003;
inline constexpr ushort cmFileInit = 1004;
// Broadcasts inside the dialog; infoPtr is the TSearchRec concerned.
inline constexpr ushort cmFileFocused = 102;
inline constexpr ushort cmFileDoubleClicked = 103;

// True when name matches the wildcard ('*' any run, '?' one character), letters in either case.
// "*.*" matches every name.
bool wildcardMatch(std::string_view pattern, std::string_view name);

class TFileInputLine : public TInputLine {
 public:
  TFileInputLine(const TRect& bounds, int aMaxLen);
  void handleEvent(TEvent& event) override;
};

class TFileList : public TListBox {
 public:
  TFileList(const TRect& bounds, TScrollBar* aScrollBar);
  ~TFileList() override;

  void focusItem(int item) override;
  void selectItem(int item) override;
  void getText(char* dest, int item, int maxLen) override;
  void newList(TCollection* aList) override;
  void shutDown() override;
  // Reads the folder (a path ending in '/'): matching files, then subfolders and "..". False when the
  // folder cannot be read; the list is then empty.
  bool readDirectory(const std::string& directory, std::string_view wildCard);
  TFileCollection* fileList() const { return static_cast<TFileCollection*>(items); }
};

class TFileInfoPane : public TView {
 public:
  explicit TFileInfoPane(const TRect& bounds);
  void draw() override;
  void handleEvent(TEvent& event) override;
  TPalette& getPalette() const override;

  TSearchRec fileBlock;
};

class TFileDialog : public TDialog {
 public:
  TFileDialog(std::string_view aWildCard, std::string_view aTitle, std::string_view inputName,
              ushort aOptions, uchar histId);

  void handleEvent(TEvent& event) override;
  bool valid(ushort command) override;
  void shutDown() override;

  // The full host path of the name in the name line (buffer of MAXPATH bytes).
  void getFileName(char* s) const;
  std::string fileName() const;

  TFileInputLine* fileNameLine = nullptr;
  TFileList* fileListView = nullptr;
  std::string wildCard;
  std::string directory;  // ends with '/'

 protected:
  void readDirectory();
  bool checkDirectory(const std::string& dir);
};
