/* What a player reads in the windows of the Windows desktop it runs on, and
 * a click on a button there. scripts/check-windows.sh runs it under Wine on
 * the installer's pages and message boxes, whose texts a picture cannot be
 * searched for:
 *   win-window.exe texts [TITLE]
 *     prints, in UTF-8, the title of each visible top-level window (those
 *     whose title holds TITLE) as a line "[title]", and below it the text
 *     of each visible control in it as a line "  text" (the text's own line
 *     breaks as "\n");
 *   win-window.exe click TITLE CAPTION
 *     clicks the visible, enabled button captioned CAPTION (its access
 *     key's '&' left out) in a window whose title holds TITLE, as a click of
 *     the mouse ends: the button's dialog gets BN_CLICKED. Status 1 when
 *     there is no such button.
 * A click rather than keys: a Return sent through X to the uninstaller's
 * first page once turned two of its pages. */
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <wchar.h>

static const wchar_t* wanted_title;
static const wchar_t* wanted_caption;
static HWND clicked;

static void put(const wchar_t* text)
{
    char buffer[16384];
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    if (size > 1)
        fwrite(buffer, 1, (size_t)size - 1, stdout);
}

/* A window's text; WM_GETTEXT reads a control of another process too. */
static void text_of(HWND window, wchar_t* text, int size)
{
    DWORD_PTR length = 0;
    text[0] = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, (WPARAM)size, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &length))
        text[0] = 0;
    text[size - 1] = 0;
}

static BOOL CALLBACK print_control(HWND window, LPARAM unused)
{
    wchar_t text[4096], line[8192];
    int at = 0;
    (void)unused;
    if (!IsWindowVisible(window))
        return TRUE;
    text_of(window, text, 4096);
    /* Nothing, or a picture's resource (0xFFFF and its number). */
    if (!text[0] || text[0] == 0xFFFF)
        return TRUE;
    for (const wchar_t* c = text; *c && at < 8180; ++c) {
        if (*c == L'\r')
            continue;
        if (*c == L'\n') {
            line[at++] = L'\\';
            line[at++] = L'n';
        } else {
            line[at++] = *c;
        }
    }
    line[at] = 0;
    put(L"  ");
    put(line);
    put(L"\n");
    return TRUE;
}

static BOOL CALLBACK click_control(HWND window, LPARAM unused)
{
    wchar_t kind[64], text[512], caption[512];
    int at = 0;
    (void)unused;
    if (clicked || !IsWindowVisible(window) || !IsWindowEnabled(window))
        return TRUE;
    if (!GetClassNameW(window, kind, 64) || _wcsicmp(kind, L"Button") != 0)
        return TRUE;
    text_of(window, text, 512);
    for (const wchar_t* c = text; *c && at < 511; ++c)
        if (*c != L'&')
            caption[at++] = *c;
    caption[at] = 0;
    if (wcscmp(caption, wanted_caption) != 0)
        return TRUE;
    PostMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED), (LPARAM)window);
    clicked = window;
    return FALSE;
}

static int wanted(HWND window)
{
    wchar_t title[1024];
    if (!IsWindowVisible(window))
        return 0;
    text_of(window, title, 1024);
    return !wanted_title || wcsstr(title, wanted_title) != NULL;
}

static BOOL CALLBACK print_window(HWND window, LPARAM unused)
{
    wchar_t title[1024];
    (void)unused;
    if (!wanted(window))
        return TRUE;
    text_of(window, title, 1024);
    put(L"[");
    put(title);
    put(L"]\n");
    EnumChildWindows(window, print_control, 0);
    return TRUE;
}

static BOOL CALLBACK click_in_window(HWND window, LPARAM unused)
{
    (void)unused;
    if (wanted(window))
        EnumChildWindows(window, click_control, 0);
    return clicked == NULL;
}

int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc >= 2 && wcscmp(argv[1], L"texts") == 0) {
        wanted_title = argc > 2 ? argv[2] : NULL;
        EnumWindows(print_window, 0);
        fflush(stdout);
        return 0;
    }
    if (argc == 4 && wcscmp(argv[1], L"click") == 0) {
        wanted_title = argv[2];
        wanted_caption = argv[3];
        EnumWindows(click_in_window, 0);
        return clicked ? 0 : 1;
    }
    fputs("win-window.exe texts [TITLE] | click TITLE CAPTION\n", stderr);
    return 2;
}
