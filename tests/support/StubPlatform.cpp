/*
 * Gives a platform in which nothing exists and nothing succeeds. Listings return false, queries
 * return nullopt, zero, empty text or a value-initialised time, and actions fail with the same
 * message. clearAttributes does nothing. Test platforms derive from it and override only the calls
 * a test exercises, as MemoryPlatform and ClockPlatform do.
 */
#include "support/StubPlatform.h"

namespace tidora {

namespace {
// One message shared by every failing action, so a test can see that it reached the stub rather
// than a real failure.
Status StubFailure() {
    return Status::Failure("not available in this test");
}
}  // namespace

// The visitor is never called, and false reports that the listing failed.
bool StubPlatform::listDirectory(std::string_view, const DirectoryVisitor&) {
    return false;
}
// Every path is reported as having no entry.
EntryKind StubPlatform::entryKind(std::string_view) {
    return EntryKind::None;
}
std::optional<FoundEntry> StubPlatform::findEntry(std::string_view) {
    return std::nullopt;
}
// Does nothing and cannot report failure.
void StubPlatform::clearAttributes(std::string_view) {}
Status StubPlatform::deleteFile(std::string_view) {
    return StubFailure();
}
Status StubPlatform::removeDirectory(std::string_view) {
    return StubFailure();
}
Status StubPlatform::renameFile(std::string_view, std::string_view) {
    return StubFailure();
}
// The same message as StubFailure, wrapped as a failed byte result.
Result<std::vector<std::uint8_t>> StubPlatform::readFile(std::string_view) {
    return Result<std::vector<std::uint8_t>>::Failure("not available in this test");
}
Status StubPlatform::writeFileAtomic(std::string_view, const std::vector<std::uint8_t>&) {
    return StubFailure();
}
Status StubPlatform::moveToRecycleBin(std::string_view) {
    return StubFailure();
}
Status StubPlatform::emptyRecycleBin() {
    return StubFailure();
}
DriveType StubPlatform::driveType(std::string_view) {
    // Every drive letter reads as having no root, the same kind the sandbox writes as "absent".
    return DriveType::NoRootDir;
}
std::optional<std::string> StubPlatform::windowsDirectory() {
    return std::nullopt;
}
std::optional<std::string> StubPlatform::systemDirectory() {
    return std::nullopt;
}
std::optional<OsVersion> StubPlatform::osVersion() {
    return std::nullopt;
}
std::optional<std::string> StubPlatform::expandEnvironmentStrings(std::string_view) {
    return std::nullopt;
}
std::optional<std::string> StubPlatform::readUserRegistryString(std::string_view,
                                                                std::string_view) {
    return std::nullopt;
}
std::uint32_t StubPlatform::tickCount() {
    return 0;
}
LocalTime StubPlatform::localTime() {
    // A value-initialised LocalTime.
    return {};
}
std::string StubPlatform::longTimeText(const LocalTime&) {
    return {};
}
std::string StubPlatform::programFolder() {
    return {};
}
Status StubPlatform::shellOpen(std::string_view) {
    return StubFailure();
}
// No Windows path has a host form here.
std::optional<std::string> StubPlatform::hostPath(std::string_view) {
    return std::nullopt;
}

}  // namespace tidora
