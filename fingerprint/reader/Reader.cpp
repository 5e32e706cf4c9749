/*
 * Maps the C interface's integer handles to OpticReader objects and forwards each call to the
 * reader with that handle. OpenReader creates and opens a reader and gives it a handle only after
 * Open succeeds. CloseReader takes the handle out of the table before closing the reader. Every
 * other reader call looks its reader up through FindReader and returns -202 for a handle not in
 * the table. MatchTemplates needs no reader.
 */
#include "Reader.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <new>

#include "FrameProcessing.h"
#include "Matcher.h"
#include "OpticReader.h"

namespace ridgelop {

namespace {

constexpr std::int32_t ErrBadArgument = -5;
constexpr std::int32_t ErrNoMemory = -201;
constexpr std::int32_t ErrNoHandle = -202;

// Live readers by handle. Handles are not given out again while the process runs, so a
// closed handle stays invalid.
struct HandleTable {
    // Owns the readers: erasing an entry destroys its reader, whose destructor closes it.
    std::map<std::int32_t, std::unique_ptr<OpticReader>> readers;
    std::int32_t next = 1;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

// A fresh positive handle, or 0 when every positive value is in use.
std::int32_t NewHandle() {
    HandleTable& t = Handles();
    for (std::int64_t tries = 0; tries < INT_MAX; ++tries) {
        const std::int32_t candidate = t.next;
        t.next = t.next == INT_MAX ? 1 : t.next + 1;
        if (t.readers.find(candidate) == t.readers.end()) return candidate;
    }
    return 0;
}

} // namespace

std::int32_t OpenReader(std::int32_t port) {
    std::unique_ptr<OpticReader> reader(new (std::nothrow) OpticReader);
    if (!reader) return ErrNoMemory;
    const std::int32_t opened = reader->Open(port);
    if (opened != 0) {
        // Open already closes on most of its failures, and Close does nothing once no module is
        // held.
        reader->Close();
        return opened < 0 ? opened : ErrNoMemory;
    }
    const std::int32_t handle = NewHandle();
    if (handle == 0) {
        reader->Close();
        return ErrNoMemory;
    }
    Handles().readers.emplace(handle, std::move(reader));
    return handle;
}

OpticReader* FindReader(std::int32_t handle) {
    if (handle <= 0) return nullptr;
    const auto& readers = Handles().readers;
    const auto at = readers.find(handle);
    return at == readers.end() ? nullptr : at->second.get();
}

std::int32_t CheckReaderHandle(std::int32_t handle) { return FindReader(handle) ? 0 : ErrNoHandle; }

std::int32_t CloseReader(std::int32_t handle) {
    if (!FindReader(handle)) return ErrNoHandle;
    auto& readers = Handles().readers;
    const auto at = readers.find(handle);
    // The reader leaves the table before Close, so the handle stays invalid even when Close
    // reports -208. The reader is destroyed on return, and its destructor's Close finds nothing
    // left to do.
    std::unique_ptr<OpticReader> reader = std::move(at->second);
    readers.erase(at);
    return reader->Close();
}

std::int32_t GetRows(std::int32_t handle) {
    OpticReader* reader = FindReader(handle);
    return reader ? reader->Rows() : ErrNoHandle;
}

std::int32_t GetColumns(std::int32_t handle) {
    OpticReader* reader = FindReader(handle);
    return reader ? reader->Columns() : ErrNoHandle;
}

std::int32_t CaptureFinger(std::int32_t handle, std::uint8_t* image, std::uint8_t* templ) {
    OpticReader* reader = FindReader(handle);
    if (!reader) return ErrNoHandle;
    const std::int32_t captured = reader->Capture();
    if (captured < 0) return captured;
    // The image is copied whether or not a finger was found; with none it is the white image that
    // Capture left.
    if (image) std::copy(reader->Image(), reader->Image() + ImageBytes, image);
    if (templ) {
        reader->ExtractFeatures();
        std::copy(reader->Template(), reader->Template() + TemplateBytes, templ);
    }
    return reader->GetFingerPresent() ? 1 : 0;
}

std::int32_t MatchTemplates(const std::uint8_t* first, const std::uint8_t* second, std::int32_t level,
                            std::int32_t* score) {
    const std::int32_t threshold = MatchThreshold(level);
    if (threshold < 0 || !first || !second) return ErrBadArgument;
    const std::int32_t value = MatchScore(first, second);
    if (score) *score = value;
    // Strictly above: at level 2 (threshold 3000), a score of exactly 3000 is no match. The score
    // is written in either case.
    return value > threshold ? 1 : 0;
}

std::int32_t GetVersionText(std::int32_t handle, char* text) {
    OpticReader* reader = FindReader(handle);
    if (!reader) return ErrNoHandle;
    // The version is read afresh from the driver on each call, not taken from the value stored at
    // Open.
    const std::int32_t read = reader->ReadVersion();
    if (read != 0) return read;
    if (text) FormatVersionText(reader->VersionId(), text);
    return 0;
}

std::int32_t GetKeyButton(std::int32_t handle) {
    OpticReader* reader = FindReader(handle);
    if (!reader) return ErrNoHandle;
    return reader->ReadKey();
}

} // namespace ridgelop
