#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace brv::test {

// A small file system of its own (a tmpfs of the given size), for what a
// full disk does. Mounting needs root: mounted() is false otherwise, and the
// test skips. fill() takes every free byte; release() gives them back.
class SmallFilesystem {
public:
    explicit SmallFilesystem(std::size_t bytes = 256 * 1024) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-small-fs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFilesystem() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    // Writes a filler file until the file system refuses another byte.
    void fill() {
        const int fd = ::open(file(kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        for (std::size_t size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        ::close(fd);
    }
    void release() { ::unlink(file(kFiller).c_str()); }

private:
    static constexpr const char* kFiller = ".filler";
    std::filesystem::path path_;
    bool mounted_ = false;
};

} // namespace brv::test
