/*
 * host.c: a small host program of KQ5.DLL (KQ5_64.DLL when built for 64-bit
 * Windows), linked with the library's import library. It archives INPUT
 * (a file or directory below the current directory), checks and counts the
 * archive (through the ANSI and the UTF-16 queries), and extracts it into
 * OUTDIR\, printing each call and its result.
 *
 *   host ARCHIVE.kq5 INPUT OUTDIR\
 */
#include <kq5.h>
#include <stdio.h>
#include <string.h>

/* Runs one command of Kq5 and prints it with its result (0 or -1). */
static int Run(const char* command) {
    char output[1];
    int result = Kq5(NULL, command, output, sizeof output);
    printf("Kq5(%s) = %d\n", command, result);
    return result;
}

int main(int argc, char** argv) {
    char command[3 * MAX_PATH];
    WCHAR wideArchive[MAX_PATH];
    WORD version;
    const char *archive, *input, *outDir;
    if (argc != 4) {
        fprintf(stderr, "usage: host ARCHIVE.kq5 INPUT OUTDIR\\\n");
        return 2;
    }
    archive = argv[1];
    input = argv[2];
    outDir = argv[3];
    if (strlen(archive) + strlen(input) + strlen(outDir) > 2 * MAX_PATH) {
        fprintf(stderr, "host: names too long\n");
        return 2;
    }
    version = Kq5GetVersion();
    printf("%s %u.%02u\n", KQ5_LIBRARY_FILE, version / 100u, version % 100u);

    /* -y answers every question Yes, -i shows no boxes: the result tells.
       Names in double quotes may hold spaces. */
    sprintf(command, "c -y -i \"%s\" \"%s\"", archive, input);
    if (Run(command) != KQ5_DONE) return 1;

    printf("Kq5CheckArchive(%s) = %s\n", archive, Kq5CheckArchive(archive, 0) ? "TRUE" : "FALSE");
    printf("Kq5GetFileCount(%s) = %d\n", archive, Kq5GetFileCount(archive));
    /* The W twins take the name in UTF-16 and answer the same. */
    if (!MultiByteToWideChar(CP_ACP, 0, archive, -1, wideArchive, MAX_PATH)) return 1;
    printf("Kq5CheckArchiveW(%s) = %s\n", archive,
           Kq5CheckArchiveW(wideArchive, 0) ? "TRUE" : "FALSE");
    printf("Kq5GetFileCountW(%s) = %d\n", archive, Kq5GetFileCountW(wideArchive));

    /* The output directory ends with a backslash, so it is not taken for a
       name to extract. */
    sprintf(command, "x -y -i \"%s\" \"%s\"", archive, outDir);
    return Run(command) == KQ5_DONE ? 0 : 1;
}
