#include "portable/CString.h"

#include "portable/MacRoman.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

bool isTrimmed(char16_t unit)
{
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ';
}

unsigned char lowerAscii(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

std::int16_t compareBytes(const char* view, const char* other, bool ignoreCase)
{
    if (!view)
        return -1;
    const auto* a = reinterpret_cast<const unsigned char*>(view);
    const auto* b = reinterpret_cast<const unsigned char*>(other ? other : "");
    for (;; ++a, ++b) {
        const unsigned char x = ignoreCase ? lowerAscii(*a) : *a;
        const unsigned char y = ignoreCase ? lowerAscii(*b) : *b;
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

} // namespace

CString::CString(const char* bytes)
{
    Assign(bytes);
}

CString::CString(const std::u16string& text)
    : m_text(text)
{
}

CString& CString::operator=(const char* bytes)
{
    m_text.clear();
    Assign(bytes);
    return *this;
}

CString& CString::operator+=(const char* bytes)
{
    Assign(bytes);
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text; // safe for `s += s`: the argument is read before the text grows
    changed();
    return *this;
}

CString::operator const char*() const
{
    return view();
}

CString::operator char*()
{
    return view();
}

char* CString::GetBuffer(std::int16_t)
{
    return view();
}

std::int16_t CString::GetLength() const
{
    constexpr std::size_t limit = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::min(m_text.size(), limit));
}

void CString::Empty()
{
    m_text.clear();
    changed();
}

void CString::AssignUniChar(const char16_t* units, std::size_t count)
{
    m_text.clear();
    AppendUniChar(units, count);
}

void CString::AppendUniChar(const char16_t* units, std::size_t count)
{
    if (units)
        m_text.append(units, count);
    changed();
}

void CString::Assign(const char* bytes)
{
    if (bytes)
        m_text += MacRoman::decode(bytes);
    changed();
}

void CString::Assign(const char* bytes, std::int16_t count)
{
    constexpr std::int16_t kMaxCount = 99;
    if (bytes && count > 0)
        m_text += MacRoman::decode(
            std::string_view(bytes, strnlen(bytes, static_cast<std::size_t>(std::min(count, kMaxCount)))));
    changed();
}

std::int16_t CString::Compare(const char* other) const
{
    return compareBytes(view(), other, false);
}

std::int16_t CString::CompareNoCase(const char* other) const
{
    return compareBytes(view(), other, true);
}

char CString::GetAt(std::int16_t index) const
{
    const char* bytes = view();
    if (!bytes || index < 0 || std::size_t(index) >= m_view.size())
        return '\0';
    return bytes[index];
}

void CString::Remove(std::int16_t position, std::int16_t count)
{
    if (position < 0 || count <= 0 || std::size_t(position) >= m_text.size())
        return;
    m_text.erase(std::size_t(position), std::size_t(count));
    changed();
}

void CString::TrimLeft(const char*)
{
    const auto first = std::find_if_not(m_text.begin(), m_text.end(), isTrimmed);
    m_text.erase(m_text.begin(), first);
    changed();
}

void CString::TrimRight(const char*)
{
    const auto last = std::find_if_not(m_text.rbegin(), m_text.rend(), isTrimmed);
    m_text.erase(last.base(), m_text.end());
    changed();
}

char* CString::GetBufferSetLength(std::int16_t length)
{
    truncate(length);
    return view();
}

void CString::ReleaseBuffer(std::int16_t length)
{
    truncate(length);
}

void CString::truncate(std::int16_t length)
{
    if (length >= 0 && std::size_t(length) < m_text.size()) {
        m_text.resize(std::size_t(length));
        changed();
    }
}

char* CString::view() const
{
    if (m_viewState == View::Stale) {
        auto bytes = MacRoman::encode(m_text);
        // The limit counts the zero byte as well.
        if (bytes && bytes->size() < kCStringViewLimit) {
            m_view = std::move(*bytes);
            m_viewState = View::Valid;
        } else {
            m_view.clear();
            m_viewState = View::None;
        }
    }
    return m_viewState == View::Valid ? m_view.data() : nullptr;
}
