/*
 * Looks texts up through libintl; a Windows build returns its English argument and ignores the
 * directory.
 */
#include "ui/catalogue.h"

#ifndef _WIN32
#include <libintl.h>
#endif

namespace {
const char kDomain[] = "kq5";
}

const char* Translated(const char* english) {
#ifdef _WIN32
    return english;
#else
    // The domain goes with each call, so no textdomain call is needed.
    return dgettext(kDomain, english);
#endif
}

const char* TranslatedPlural(const char* singular, const char* plural, unsigned long n) {
#ifdef _WIN32
    return n == 1 ? singular : plural;
#else
    return dngettext(kDomain, singular, plural, n);
#endif
}

void OpenCatalogue(const std::string& localeDirectory) {
#ifdef _WIN32
    (void)localeDirectory;
#else
    bindtextdomain(kDomain, localeDirectory.c_str());
#endif
}
