#pragma once

// A small string class over UTF-16 text with a C-string view in the system encoding (Mac OS Roman). The view is at
// most kCStringViewLimit bytes including its zero; a text that is longer, or holds a character the encoding lacks,
// has no view and converts to a null pointer. The view belongs to the string and stays valid until the string is
// next changed or destroyed.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kCStringViewLimit = 15000;

class CString {
public:
    CString() = default;
    // The zero-terminated bytes read in the system encoding; null gives an empty string.
    CString(const char* bytes);
    explicit CString(const std::u16string& text);

    // Copies and appends of another CString take its UTF-16 text, so a text without a view is kept whole.
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    ~CString() = default;

    CString& operator=(const char* bytes);
    CString& operator+=(const char* bytes);
    CString& operator+=(const CString& other);

    // The C-string view, or null when the text has none.
    operator const char*() const;
    operator char*();
    // The view; the argument is not used.
    char* GetBuffer(std::int16_t unused = 0);

    // The length in UTF-16 units (at most 32,767 is reported).
    std::int16_t GetLength() const;
    bool IsEmpty() const { return m_text.empty(); }
    void Empty();

    // Replace the text by, or append, `count` UTF-16 units.
    void AssignUniChar(const char16_t* units, std::size_t count);
    void AppendUniChar(const char16_t* units, std::size_t count);
    // Append the bytes (system encoding) without emptying the string first; the second form takes at most the
    // first `count` bytes, and never more than 99.
    void Assign(const char* bytes);
    void Assign(const char* bytes, std::int16_t count);

    // Byte comparison of the view with a C string (null as empty): negative, zero or positive. The second ignores
    // ASCII letter case. A string without a view compares below every C string.
    std::int16_t Compare(const char* other) const;
    std::int16_t CompareNoCase(const char* other) const;

    // Byte `index` of the view; 0 when the index is outside it or there is no view.
    char GetAt(std::int16_t index) const;
    // The UTF-16 units, zero-terminated.
    const char16_t* GetUniCharPtr() const { return m_text.c_str(); }

    // Deletes up to `count` units from `position`; positions outside the text delete nothing.
    void Remove(std::int16_t position, std::int16_t count);

    // Remove the leading, or trailing, run of tab, line feed, carriage return and space; the argument is not used.
    void TrimLeft(const char* unused = nullptr);
    void TrimRight(const char* unused = nullptr);

    // Cut the text to its first `length` units (a negative length, or one past the end, leaves it whole);
    // GetBufferSetLength returns the view.
    char* GetBufferSetLength(std::int16_t length);
    void ReleaseBuffer(std::int16_t length = -1);

private:
    enum class View { Stale, Valid, None };

    char* view() const;
    void changed() { m_viewState = View::Stale; }
    void truncate(std::int16_t length);

    std::u16string m_text;
    mutable std::string m_view;
    mutable View m_viewState = View::Stale;
};
