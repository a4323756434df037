// The full-screen program. It is started by its launcher m, which passes the launch token; started
// any other way it says how to start it and ends before the screen is touched. --version, alone or
// after the token (as the launchers pass it), prints the version and starts nothing.
#include <chrono>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "app/app_notices.h"
#include "app/drive_log_app.h"
#include "app/launch_token.h"
#include "app/version.h"
#include "store/data_folder.h"
#include "store/files.h"

int main(int argc, char** argv) {
  const bool token = argc >= 2 && std::string_view(argv[1]) == mura::launchToken;
  if ((argc == 2 && std::string_view(argv[1]) == "--version") ||
      (argc == 3 && token && std::string_view(argv[2]) == "--version")) {
    std::cout << "mura " << mura::version << '\n';
    return 0;
  }
  if (!token) {
    std::cerr << "Type M to start MURA\n" << std::flush;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return 1;
  }
  const std::string drives = argc > 2 ? argv[2] : "";
  // Told before the screen opens: a folder others can write in could send what an analysis writes
  // wherever they choose.
  if (const std::string problem = mura::store::dataFolderProblem(mura::store::dataDirectory());
      !problem.empty()) {
    std::cerr << "mura: " << problem << '\n';
    return 1;
  }

  mura::installAppNotices();
  auto* app = new TDriveLogApp(drives);
  app->run();
  TObject::destroy(app);
  return 0;
}
