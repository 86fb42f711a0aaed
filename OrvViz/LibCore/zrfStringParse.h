#pragma once

#include <cstddef>

namespace zrf {

// String::toInt of the count characters at text, read in place (no string is made of them): decimal after leading
// white space, the rest after the number ignored; ok (when given) tells whether a number in range was read, the
// value is 0 on failure. Null text reads as no number. Lets a reader of many short texts stored side by side (the
// entries of an array) take each number where it lies.
int parseIntText(const wchar_t* text, size_t count, bool* ok = nullptr);
// String::toDouble and String::toFloat of the count characters at text, read in place, as parseIntText reads an
// int.
double parseDoubleText(const wchar_t* text, size_t count, bool* ok = nullptr);
float parseFloatText(const wchar_t* text, size_t count, bool* ok = nullptr);

// Hands each field of the length characters at text to field(start, count) in turn, in place: the runs between
// separators that are not empty. Stops as soon as field returns false. The number of fields handed over.
template <class Field>
size_t forEachTextField(const wchar_t* text, size_t length, wchar_t separator, Field field)
{
    size_t fields = 0;
    for (size_t start = 0; start < length;)
    {
        if (text[start] == separator)
        {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < length && text[end] != separator) ++end;
        ++fields;
        if (!field(text + start, end - start)) break;
        start = end;
    }
    return fields;
}

} // namespace zrf
