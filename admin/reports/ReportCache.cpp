/*
 * Gives the layout caches their hash and equality for texts and stored bytes, each hash one FNV-1a
 * pass; with `digitsAlike`, ASCII texts differing only in digits, such as "12:30" and "09:45",
 * land on one key.
 */
#include "ReportCache.h"

#include <cstdint>
#include <type_traits>

namespace brevola::reportlayout {
namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// FNV-1a over the characters; with `digitsAlike`, a text all ASCII is hashed with any digit as a
// "0" (the digits' width is known alike beside every ASCII character).
template <typename Unit> std::size_t HashOf(const Unit* units, qsizetype size, bool digitsAlike) {
    constexpr std::uint64_t prime = 0x100000001b3u;
    std::uint64_t hash = 0xcbf29ce484222325u;
    std::uint64_t shape = hash;
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        // Through the unsigned type, so that a byte of 0x80 or more is taken as 128 to 255, not
        // sign-extended.
        const char16_t c = static_cast<std::make_unsigned_t<Unit>>(units[i]);
        ascii = ascii && c < 0x80;
        hash = (hash ^ c) * prime;
        // Both hashes are kept in the one pass, since whether the text is all ASCII is known only
        // at its end.
        shape = (shape ^ (IsDigit(c) ? u'0' : c)) * prime;
    }
    return static_cast<std::size_t>(digitsAlike && ascii ? shape : hash);
}

} // namespace

std::size_t TextKeys::operator()(QStringView text) const {
    return HashOf(text.utf16(), text.size(), digitsAlike);
}

bool TextKeys::operator()(QStringView a, QStringView b) const {
    if (a.size() != b.size()) {
        return false;
    }
    if (!digitsAlike) {
        return a == b;
    }
    bool ascii = true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y && !(IsDigit(x) && IsDigit(y))) {
            return false;
        }
        ascii = ascii && x < 0x80;
    }
    // A text not all ASCII is hashed by its own characters, so it is equal only to itself, as its
    // hash.
    return ascii || a == b;
}

std::size_t StoredKeys::operator()(QByteArrayView text) const {
    return HashOf(text.data(), text.size(), false);
}

} // namespace brevola::reportlayout
