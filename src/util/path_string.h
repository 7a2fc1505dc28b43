// Growable multibyte text with the few path operations the API code needs.
// It steps through the text with CharNextA, so the trail byte of a
// double-byte character (which may be 0x5C) is never taken for "\".
#pragma once

#include <windows.h>

class PathString {
  public:
    PathString();
    explicit PathString(const char* text);
    PathString(const PathString& other);
    virtual ~PathString();

    PathString& Assign(const char* text);
    PathString& Assign(const PathString& other);
    PathString& operator=(const PathString& other) { return Assign(other); }
    void Append(const char* text);
    void AppendChar(char c);

    // true: make the text end with "\" (or "/"); false: remove one of them.
    void SetTrailingSeparator(bool add);
    // The text after the last "\" (all of it when there is none).
    PathString& GetLastComponent(PathString& destination) const;
    // Directory (without its "\"), name and extension (without its ".").
    PathString& Split(PathString& directory, PathString& name, PathString& extension) const;
    // Copies into a caller's buffer; limit -1 means no limit.
    void CopyTo(char* buffer, int limit) const;

    const char* Text() const { return text; }
    int Capacity() const { return capacity; }

  private:
    static const int minimumCapacity = MAX_PATH;

    // Replaces the buffer by a new one of newCapacity bytes that starts with
    // the first keep bytes of the old text, and returns the old buffer for the
    // caller to release once nothing it copies can lie in it any more.
    char* Grow(int newCapacity, int keep);

    char* text;
    int capacity;
};
