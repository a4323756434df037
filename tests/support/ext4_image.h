#pragma once
// An ext4 file system in an image file, mounted through a loop device for the length of a test, as a
// USB disk is at its mount point. Needs root and mkfs.ext4; ready() tells whether it worked.
#include <string>

namespace mura::testing {

class Ext4Image {
 public:
  // Makes an image of a few megabytes at path.
  explicit Ext4Image(std::string path);
  ~Ext4Image();
  Ext4Image(const Ext4Image&) = delete;
  Ext4Image& operator=(const Ext4Image&) = delete;

  bool ready() const { return made_; }
  // Mounts the image at the folder (a free loop device, as mount -o loop takes one); false when it
  // cannot be mounted.
  bool mount(const std::string& at);
  // Unmounts it now; false when it is busy or not mounted.
  bool unmount();

 private:
  std::string path_;
  std::string mountedAt_;
  bool made_ = false;
};

}  // namespace mura::testing
