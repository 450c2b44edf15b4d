/* load_with_windows [--size=N] FILE...: what Windows' own loader makes of icon, cursor and
 * animated cursor files, built with MinGW and run under Wine by the tests. Each file is
 * loaded with LoadImageW(..., LR_LOADFROMFILE) at N x N (32 unless a --size before it
 * says otherwise); each step of it, as GetCursorFrameInfo gives them, is drawn with
 * DrawIconEx over black and over white. Prints, per file:
 *   file PATH
 *   steps N
 *   step I rate JIFFIES hotspot X Y
 *   black RRGGBB x N*N (rows top to bottom)
 *   white RRGGBB x N*N
 * or "error PATH" when the loader refuses it. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

typedef HCURSOR(WINAPI* FrameInfo)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);

static int Side = 32;

static void drawOver(HICON icon, COLORREF background, const char* label) {
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Side;
    info.bmiHeader.biHeight = -Side; /* top-down */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all = {0, 0, Side, Side};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DrawIconEx(dc, 0, 0, icon, Side, Side, 0, NULL, DI_NORMAL);
    GdiFlush();
    printf("%s", label);
    const DWORD* pixels = (const DWORD*)bits;
    for (int i = 0; i < Side * Side; ++i)
        printf(" %06lx", (unsigned long)(pixels[i] & 0xFFFFFF));
    printf("\n");
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

int wmain(int argc, wchar_t** argv) {
    FrameInfo frameInfo =
        (FrameInfo)(void*)GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetCursorFrameInfo");
    for (int a = 1; a < argc; ++a) {
        if (wcsncmp(argv[a], L"--size=", 7) == 0) {
            Side = _wtoi(argv[a] + 7);
            continue;
        }
        const wchar_t* path = argv[a];
        const size_t length = wcslen(path);
        const int icon = length > 4 && _wcsicmp(path + length - 4, L".ico") == 0;
        HANDLE loaded = LoadImageW(NULL, path, icon ? IMAGE_ICON : IMAGE_CURSOR, Side, Side,
                                   LR_LOADFROMFILE);
        if (!loaded) {
            printf("error %ls\n", path);
            continue;
        }
        printf("file %ls\n", path);
        DWORD rate = 0, steps = 1;
        if (frameInfo && !frameInfo((HCURSOR)loaded, 0, 0, &rate, &steps)) steps = 1;
        printf("steps %lu\n", (unsigned long)steps);
        for (DWORD step = 0; step < steps; ++step) {
            HCURSOR frame = (HCURSOR)loaded;
            rate = 0;
            DWORD count = 0;
            if (frameInfo) {
                HCURSOR got = frameInfo((HCURSOR)loaded, 0, step, &rate, &count);
                if (got) frame = got;
            }
            ICONINFO details;
            memset(&details, 0, sizeof details);
            GetIconInfo(frame, &details);
            printf("step %lu rate %lu hotspot %lu %lu\n", (unsigned long)step, (unsigned long)rate,
                   (unsigned long)details.xHotspot, (unsigned long)details.yHotspot);
            if (details.hbmColor) DeleteObject(details.hbmColor);
            if (details.hbmMask) DeleteObject(details.hbmMask);
            drawOver(frame, RGB(0, 0, 0), "black");
            drawOver(frame, RGB(255, 255, 255), "white");
        }
        DestroyCursor((HCURSOR)loaded);
        fflush(stdout);
    }
    return 0;
}
