// The kq5 tool's message catalogue: GNU gettext, domain "kq5". The message
// ids are the English texts and po/ja.po holds the Japanese ones, so that
// every locale without a catalogue of its own (C, C.UTF-8, en_*, none at
// all) gets the ids themselves: English. Without libintl (kq5.exe) the ids
// are all there is.
#pragma once

#include <string>

// Marks a text for the catalogue where it is not translated at once.
#define N_(text) text

// The text in the language of LC_MESSAGES (and LANGUAGE), in the encoding
// of the locale; the id itself when there is no translation.
const char* Translated(const char* english);
// The same for a text that names a count n: singular or plural as the
// language has it.
const char* TranslatedPlural(const char* singular, const char* plural, unsigned long n);

// Takes the catalogues from localeDirectory (DIR/ja/LC_MESSAGES/kq5.mo).
void OpenCatalogue(const std::string& localeDirectory);
