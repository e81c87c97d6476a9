#include "platform/win32/Win32Platform.h"

// windows.h first: the shell headers build on its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <atomic>
#include <cstdio>

#include "platform/win32/WideText.h"
#include "text/Encoding.h"

namespace tidora::win32 {

namespace {

Status Failure(DWORD code) {
    return Status::Failure(ErrorText(code));
}

Status LastError() {
    return Failure(GetLastError());
}

bool IsReparsePoint(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A reparse point (junction, symbolic link, mount point) is listed as a file and never entered.
bool IsRealDirectory(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// For the calls that remove, move or change an entry: every folder between the drive's root and
// the entry must be a real folder. A link there (also one that replaced a listed folder after the
// search) would make the call act outside the folders the program listed, so the call is refused.
bool PassesThroughLink(const std::wstring& filePath) {
    constexpr std::size_t kRootEnd = 7;  // after "\\?\C:\"
    for (std::size_t slash = filePath.find(L'\\', kRootEnd); slash != std::wstring::npos;
         slash = filePath.find(L'\\', slash + 1)) {
        if (IsReparsePoint(GetFileAttributesW(filePath.substr(0, slash).c_str()))) {
            return true;
        }
    }
    return false;
}

// Whether the shell, which reads paths the way the ANSI-era calls do, names exactly this object:
// it expands wildcards and drops a dot or space at the end of a name, so "junk." would be "junk".
bool NamesExactlyForTheShell(const std::wstring& path) {
    if (path.find_first_of(L"*?") != std::wstring::npos) {
        return false;
    }
    for (std::size_t end = path.find(L'\\', 3);; end = path.find(L'\\', end + 1)) {
        const std::size_t last = (end == std::wstring::npos ? path.size() : end) - 1;
        if (path[last] == L'.' || path[last] == L' ') {
            return false;
        }
        if (end == std::wstring::npos) {
            return true;
        }
    }
}

// The file path of a program path that is to be removed, moved or changed, or the reason why not.
Result<std::wstring> TargetPath(std::string_view path) {
    auto file = ToFilePath(path);
    if (!file) {
        return Result<std::wstring>::Failure(ErrorText(ERROR_PATH_NOT_FOUND));
    }
    if (PassesThroughLink(*file)) {
        return Result<std::wstring>::Failure(ErrorText(ERROR_DIRECTORY));
    }
    return Result<std::wstring>::Success(std::move(*file));
}

class ListedEntry : public DirectoryEntry {
public:
    ListedEntry(std::string name, const WIN32_FIND_DATAW& data)
        : name_(std::move(name)),
          directory_(IsRealDirectory(data.dwFileAttributes)),
          size_((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow) {}

    std::string_view name() const override { return name_; }
    bool isDirectory() const override { return directory_; }
    std::uint64_t size() const override { return directory_ ? 0 : size_; }

private:
    std::string name_;
    bool directory_;
    std::uint64_t size_;
};

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void reset(HANDLE handle) {
        if (valid()) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Opens the entry at `file` itself, never what a link there points to, and reads its attributes
// from the handle, so that the check and the change that follows act on one object even when the
// path is swapped meanwhile. A path that names a link while the handle shows none is refused:
// some systems (Wine with host symbolic links) open the link's target then, and acting on the
// handle would reach it.
DWORD OpenEntry(const std::wstring& file, DWORD access, Handle& handle, DWORD& attributes) {
    const DWORD byPath = GetFileAttributesW(file.c_str());
    if (byPath == INVALID_FILE_ATTRIBUTES) {
        return GetLastError();
    }
    handle.reset(CreateFileW(file.c_str(), access | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) {
        return GetLastError();
    }
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &info, sizeof info)) {
        return GetLastError();
    }
    if (IsReparsePoint(byPath) != IsReparsePoint(info.FileAttributes)) {
        return ERROR_DIRECTORY;
    }
    attributes = info.FileAttributes;
    return ERROR_SUCCESS;
}

// Removes the opened entry when its handle closes. Fails like DeleteFileW on a read-only file.
DWORD DeleteOnClose(Handle& handle) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(handle.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
        return GetLastError();
    }
    handle.reset(INVALID_HANDLE_VALUE);
    return ERROR_SUCCESS;
}

// Removes the entry at `path` itself through a handle on it, so that a link goes as a link and
// what it points to stays, when it is the kind the caller removes: a real folder when `folder`,
// anything else (a file, or a link of any kind) otherwise. Another kind answers `wrongKind`.
DWORD DeleteEntry(const std::wstring& path, bool folder, DWORD wrongKind) {
    Handle entry(INVALID_HANDLE_VALUE);
    DWORD attributes = 0;
    DWORD error = OpenEntry(path, DELETE, entry, attributes);
    if (error != ERROR_SUCCESS) {
        return error;
    }
    return IsRealDirectory(attributes) == folder ? DeleteOnClose(entry) : wrongKind;
}

// Creates `file` (which must not exist) holding `bytes`, flushed to the disk. `created` tells
// whether the file is this call's, so that a failure removes nothing else.
DWORD WriteWholeFile(const std::wstring& file, const std::vector<std::uint8_t>& bytes,
                     bool& created) {
    Handle handle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    created = handle.valid();
    if (!created) {
        return GetLastError();
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handle.get(), bytes.data() + done, chunk, &written, nullptr)) {
            return GetLastError();
        }
        if (written == 0) {
            return ERROR_WRITE_FAULT;
        }
        done += written;
    }
    return FlushFileBuffers(handle.get()) ? ERROR_SUCCESS : GetLastError();
}

// Calls `fill(buffer, size)` with growing buffers until the text fits; `fill` answers like
// GetWindowsDirectoryW: the length written, the size needed when too small, 0 on failure.
template <class Fill>
std::optional<std::wstring> GrowingText(Fill fill) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD length = fill(buffer.data(), DWORD(buffer.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(std::max<std::size_t>(length + 1, buffer.size() * 2));
    }
    return std::nullopt;
}

std::string WithFinalBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    return path;
}

}  // namespace

bool Win32Platform::listDirectory(std::string_view folder, const DirectoryVisitor& visit) {
    auto directory = ToFilePath(folder);
    if (!directory || !IsRealDirectory(GetFileAttributesW(directory->c_str()))) {
        return false;
    }
    std::wstring pattern = *directory;
    if (pattern.back() != L'\\') {
        pattern += L'\\';
    }
    pattern += L'*';

    // The whole folder is read and closed before the visitor runs, so a deep walk holds no
    // search handle. The listing carries each entry's size: no call per entry.
    std::vector<ListedEntry> entries;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_NOT_FOUND;  // an empty drive root has no entry at all
    }
    do {
        const std::wstring_view wide(data.cFileName);
        if (wide == L"." || wide == L".." || (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)) {
            continue;
        }
        auto name = FromWide(wide);
        if (!name) {
            continue;  // an unpaired surrogate: no program text can name it
        }
        entries.emplace_back(std::move(*name), data);
    } while (FindNextFileW(search, &data));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        return false;
    }
    for (const ListedEntry& entry : entries) {
        visit(entry);
    }
    return true;
}

EntryKind Win32Platform::entryKind(std::string_view path) {
    auto file = ToFilePath(path);
    if (!file) {
        return EntryKind::None;
    }
    const DWORD attributes = GetFileAttributesW(file->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return EntryKind::None;
    }
    return IsRealDirectory(attributes) ? EntryKind::Directory : EntryKind::File;
}

std::optional<FoundEntry> Win32Platform::findEntry(std::string_view path) {
    auto file = ToFilePath(path);
    // Wildcards would make the lookup a search; no stored name holds them.
    if (!file || file->find_first_of(L"*?", 4) != std::wstring::npos) {
        return std::nullopt;
    }
    WIN32_FIND_DATAW data;
    HANDLE search =
        FindFirstFileExW(file->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    FindClose(search);
    auto name = FromWide(data.cFileName);
    if (!name) {
        return std::nullopt;
    }
    return FoundEntry{std::move(*name), IsRealDirectory(data.dwFileAttributes)};
}

void Win32Platform::clearAttributes(std::string_view path) {
    auto target = TargetPath(path);
    if (!target) {
        return;
    }
    // A link's own attributes change, never its target's.
    Handle file(INVALID_HANDLE_VALUE);
    DWORD attributes = 0;
    if (OpenEntry(*target.value, FILE_WRITE_ATTRIBUTES, file, attributes) != ERROR_SUCCESS) {
        return;
    }
    constexpr DWORD kBlocking =
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    FILE_BASIC_INFO info{};
    if (!(attributes & kBlocking) ||
        !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &info, sizeof info)) {
        return;
    }
    info.FileAttributes &= ~kBlocking;
    if (info.FileAttributes == 0) {
        info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    SetFileInformationByHandle(file.get(), FileBasicInfo, &info, sizeof info);
}

Status Win32Platform::deleteFile(std::string_view path) {
    auto target = TargetPath(path);
    if (!target) {
        return Status::Failure(target.error);
    }
    // A link goes as a link, also a junction or a folder link, which DeleteFileW refuses; a
    // folder is refused as DeleteFileW refuses it.
    const DWORD error = DeleteEntry(*target.value, false, ERROR_ACCESS_DENIED);
    return error == ERROR_SUCCESS ? Status::Success() : Failure(error);
}

Status Win32Platform::removeDirectory(std::string_view path) {
    auto target = TargetPath(path);
    if (!target) {
        return Status::Failure(target.error);
    }
    DWORD error = DeleteEntry(*target.value, true, ERROR_DIRECTORY);  // never a link or a file
    // Some systems accept the removal of a folder that is not empty and then keep it.
    if (error == ERROR_SUCCESS &&
        GetFileAttributesW(target.value->c_str()) != INVALID_FILE_ATTRIBUTES) {
        error = ERROR_DIR_NOT_EMPTY;
    }
    return error == ERROR_SUCCESS ? Status::Success() : Failure(error);
}

Status Win32Platform::renameFile(std::string_view from, std::string_view to) {
    auto source = TargetPath(from);
    auto destination = TargetPath(to);
    if (!source || !destination) {
        return Status::Failure(!source ? source.error : destination.error);
    }
    // Neither replacing an existing file nor copying to another drive.
    return MoveFileExW(source.value->c_str(), destination.value->c_str(), 0) ? Status::Success()
                                                                             : LastError();
}

Result<std::vector<std::uint8_t>> Win32Platform::readFile(std::string_view path) {
    using Bytes = Result<std::vector<std::uint8_t>>;
    auto file = ToFilePath(path);
    if (!file) {
        return Bytes::Failure(ErrorText(ERROR_PATH_NOT_FOUND));
    }
    Handle handle(CreateFileW(file->c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        return Bytes::Failure(ErrorText(GetLastError()));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(handle.get(), buffer, sizeof buffer, &read, nullptr)) {
            return Bytes::Failure(ErrorText(GetLastError()));
        }
        if (read == 0) {
            return Bytes::Success(std::move(bytes));
        }
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
}

Status Win32Platform::writeFileAtomic(std::string_view path,
                                      const std::vector<std::uint8_t>& bytes) {
    auto file = ToFilePath(path);
    if (!file) {
        return Failure(ERROR_PATH_NOT_FOUND);
    }
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = file->rfind(L'\\');
    const std::wstring temporary = file->substr(0, slash + 1) + L"." + file->substr(slash + 1) +
                                   L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(counter++);
    bool created = false;
    DWORD error = WriteWholeFile(temporary, bytes, created);
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(temporary.c_str(), file->c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        if (created) {
            DeleteFileW(temporary.c_str());  // the old file stays as it was
        }
        return Failure(error);
    }
    return Status::Success();
}

Status Win32Platform::moveToRecycleBin(std::string_view path) {
    auto target = TargetPath(path);
    if (!target) {
        return Status::Failure(target.error);
    }
    const std::wstring& file = *target.value;
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return LastError();
    }
    // The shell's file operation neither takes "\\?\" paths nor paths of MAX_PATH characters.
    const std::wstring shellPath = WithoutLongPrefix(file);
    if (shellPath.size() >= MAX_PATH) {
        return Failure(ERROR_FILENAME_EXCED_RANGE);
    }
    if (!NamesExactlyForTheShell(shellPath)) {
        return Failure(ERROR_INVALID_NAME);
    }
    // Only fixed drives keep a recycle bin; elsewhere the shell would delete for good.
    if (GetDriveTypeW(shellPath.substr(0, 3).c_str()) != DRIVE_FIXED) {
        return Failure(ERROR_NOT_SUPPORTED);
    }
    // One path per call: the list ends in two NULs (the text's own terminator is the second).
    std::wstring from = shellPath;
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.pTo = L"\0";
    // Without asking, except when the object cannot go to the recycle bin (too large, or the bin
    // is switched off): then the shell asks before deleting it for good, and a "no", or no way
    // to ask, leaves it where it is.
    operation.fFlags =
        FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
    const int result = SHFileOperationW(&operation);
    if (result != 0) {
        // Small codes are system error codes; the shell's own codes have no system text.
        if (result < 0x71) {
            return Failure(DWORD(result));
        }
        char text[64];
        std::snprintf(text, sizeof text, "The shell refused the move (code 0x%X)", result);
        return Status::Failure(text);
    }
    if (operation.fAnyOperationsAborted) {
        return Failure(ERROR_CANCELLED);
    }
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return Failure(ERROR_ACCESS_DENIED);
    }
    return Status::Success();
}

Status Win32Platform::emptyRecycleBin() {
    // An already empty bin answers with an error on some systems; that is no failure.
    SHEmptyRecycleBinW(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
    return Status::Success();
}

DriveType Win32Platform::driveType(std::string_view root) {
    auto wide = ToWide(root);
    if (!wide) {
        return DriveType::NoRootDir;
    }
    return static_cast<DriveType>(GetDriveTypeW(wide->c_str()));
}

std::optional<std::string> Win32Platform::windowsDirectory() {
    auto wide =
        GrowingText([](wchar_t* buffer, DWORD size) { return GetWindowsDirectoryW(buffer, size); });
    return wide ? FromWide(*wide) : std::nullopt;
}

std::optional<std::string> Win32Platform::systemDirectory() {
    auto wide =
        GrowingText([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); });
    return wide ? FromWide(*wide) : std::nullopt;
}

std::optional<OsVersion> Win32Platform::osVersion() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) {
        return std::nullopt;
    }
#pragma GCC diagnostic pop
    return OsVersion{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
}

std::optional<std::string> Win32Platform::expandEnvironmentStrings(std::string_view text) {
    auto source = ToWide(text);
    if (!source) {
        return std::nullopt;
    }
    // The size asked for includes the terminating NUL.
    const DWORD needed = ExpandEnvironmentStringsW(source->c_str(), nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    std::wstring expanded(needed, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(source->c_str(), expanded.data(), needed);
    if (written == 0 || written > needed) {
        return std::nullopt;
    }
    expanded.resize(written - 1);
    return FromWide(expanded);
}

std::optional<std::string> Win32Platform::readUserRegistryString(std::string_view key,
                                                                 std::string_view value) {
    auto wideKey = ToWide(TrimRegistryKey(key));
    auto wideValue = ToWide(value);
    if (!wideKey || !wideValue) {
        return std::nullopt;
    }
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wideKey->c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring text;
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(opened, wideValue->c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        text.resize(size / sizeof(wchar_t) + 1);
        size = DWORD(text.size() * sizeof(wchar_t));
        status = RegQueryValueExW(opened, wideValue->c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(text.data()), &size);
        text.resize(status == ERROR_SUCCESS ? size / sizeof(wchar_t) : 0);
        // Stored strings may or may not carry their terminator.
        while (!text.empty() && text.back() == L'\0') {
            text.pop_back();
        }
    }
    RegCloseKey(opened);
    return FromWide(text).value_or(std::string());
}

std::uint32_t Win32Platform::tickCount() {
    return GetTickCount();
}

LocalTime Win32Platform::localTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return LocalTime{now.wYear,   now.wMonth,  now.wDay,         now.wHour,
                     now.wMinute, now.wSecond, now.wMilliseconds};
}

std::string Win32Platform::longTimeText(const LocalTime& time) {
    SYSTEMTIME moment{};
    moment.wYear = WORD(time.year);
    moment.wMonth = WORD(time.month);
    moment.wDay = WORD(time.day);
    moment.wHour = WORD(time.hour);
    moment.wMinute = WORD(time.minute);
    moment.wSecond = WORD(time.second);
    moment.wMilliseconds = WORD(time.millisecond);
    wchar_t buffer[128];
    const int length = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &moment, nullptr, buffer, 128);
    if (length <= 0) {
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "%d:%02d:%02d", time.hour, time.minute,
                      time.second);
        return fallback;
    }
    return FromWide(std::wstring_view(buffer, std::size_t(length - 1))).value_or(std::string());
}

std::string Win32Platform::programFolder() {
    auto module = GrowingText([](wchar_t* buffer, DWORD size) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer, size);
        // A cut-off name is reported as the full buffer: ask for a larger one.
        return length == size ? size : length;
    });
    if (!module) {
        return "C:\\";
    }
    std::wstring folder = WithoutLongPrefix(*module);
    folder.resize(folder.rfind(L'\\') + 1);
    return WithFinalBackslash(FromWide(folder).value_or("C:\\"));
}

std::optional<std::string> Win32Platform::homeFolder() {
    wchar_t buffer[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
        return std::nullopt;
    }
    auto home = FromWide(buffer);
    return home ? std::optional(WithFinalBackslash(*home)) : std::nullopt;
}

Status Win32Platform::shellOpen(std::string_view path) {
    auto file = ToFilePath(path);
    if (!file) {
        return Failure(ERROR_PATH_NOT_FOUND);
    }
    const std::wstring shellPath = WithoutLongPrefix(*file);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", shellPath.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32 ? Status::Success() : Failure(DWORD(result));
}

std::optional<std::string> Win32Platform::hostPath(std::string_view path) {
    return Cp936ToUtf8Strictly(path);
}

}  // namespace tidora::win32
