#!/usr/bin/python3
"""Reads a built GlimmerDash.scr's resources with pefile and checks what Windows
and Explorer take from them: the manifest, the version information in Japanese
and English, the saver's name (string 1), the settings panel's template and the
file's icon.

Usage: scr_resources.py GlimmerDash.scr VERSION
Prints one "ok:" or "FAIL:" line per check; exits 1 when any check fails.
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_ICON, RT_STRING, RT_DIALOG, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 6, 5, 14, 16, 24
JAPANESE, ENGLISH_US, NEUTRAL = 0x0411, 0x0409, 0
# The window class asks for this icon and must find none.
CLASS_ICON = 100
ICON_SIZES = [16, 32, 48, 256]
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

failures = 0


def check(description, condition):
    global failures
    print(("  ok: " if condition else "  FAIL: ") + description)
    if not condition:
        failures += 1


def resources(pe):
    """{(type, name): {language: entry}} with the names as numbers."""
    table = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return table
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                table.setdefault((kind.id, name.id), {})[language.id] = (name, language)
    return table


def data(pe, entry):
    return pe.get_data(entry.data.struct.OffsetToData, entry.data.struct.Size)


def check_manifest(pe, table, version):
    found = table.get((RT_MANIFEST, 1), {})
    check("one manifest, number 1 (the process's), language neutral", list(found) == [NEUTRAL])
    if not found:
        return
    try:
        root = ElementTree.fromstring(data(pe, found[NEUTRAL][1]))
    except ElementTree.ParseError as error:
        check(f"the manifest is well-formed XML ({error})", False)
        return
    identity = root.find(ASM_V1 + "assemblyIdentity")
    got = None if identity is None else identity.get("version")
    check(f"the manifest's identity has the version {version}.0 (got {got})", got == version + ".0")
    settings = root.find(f"{ASM_V3}application/{ASM_V3}windowsSettings")
    awareness = None if settings is None else settings.findtext(SETTINGS_2016 + "dpiAwareness")
    aware = None if settings is None else settings.findtext(SETTINGS_2005 + "dpiAware")
    check(f"dpiAwareness is PerMonitorV2 (got {awareness})", awareness == "PerMonitorV2")
    check(f"dpiAware for older systems is true/pm (got {aware})", aware == "true/pm")
    systems = {element.get("Id") for element in root.iter(COMPATIBILITY + "supportedOS")}
    check(f"supportedOS names Windows 7, 8, 8.1 and 10/11 (got {sorted(systems)})", systems == SUPPORTED_OS)
    # A requested execution level would end the 32-bit saver's file virtualisation;
    # common controls 6 would change its message boxes.
    trust = [element.tag for element in root.iter() if element.tag.endswith("trustInfo")]
    check("no trustInfo", not trust)
    check("no dependency on other assemblies", root.find(ASM_V1 + "dependency") is None)


def translations(raw):
    """The (language, code page) pairs of VarFileInfo's Translation value."""
    key = "Translation\0".encode("utf-16-le")
    at = raw.find(key)
    if at < 0:
        return []
    # The value's length is the word before the type word before the key.
    length = struct.unpack_from("<H", raw, at - 4)[0]
    start = (at + len(key) + 3) & ~3
    words = struct.unpack_from(f"<{length // 2}H", raw, start)
    return list(zip(words[0::2], words[1::2]))


def check_version(pe, table, version):
    found = table.get((RT_VERSION, 1), {})
    check("one version resource, number 1", len(found) == 1)
    if not found or not getattr(pe, "VS_FIXEDFILEINFO", None):
        return
    numbers = [int(part) for part in version.split(".")] + [0]
    fixed = pe.VS_FIXEDFILEINFO[0]
    for field in ("FileVersion", "ProductVersion"):
        got = [getattr(fixed, field + "MS") >> 16, getattr(fixed, field + "MS") & 0xFFFF,
               getattr(fixed, field + "LS") >> 16, getattr(fixed, field + "LS") & 0xFFFF]
        check(f"the fixed {field} is {numbers} (got {got})", got == numbers)
    tables = {}
    for info in pe.FileInfo[0]:
        for string_table in getattr(info, "StringTable", []):
            tables[string_table.LangID.decode()] = {key.decode(): value.decode() for key, value in
                                                    string_table.entries.items()}
    check(f"string blocks 041104B0 and 040904B0 (got {sorted(tables)})",
          sorted(tables) == ["040904B0", "041104B0"])
    wanted = {"FileDescription": "GlimmerDash screen saver", "FileVersion": version, "ProductVersion": version,
              "ProductName": "GlimmerDash", "OriginalFilename": "GlimmerDash.scr", "CompanyName": "Yuzo_pak's"}
    for block, strings in sorted(tables.items()):
        wrong = {key: strings.get(key) for key, value in wanted.items() if strings.get(key) != value}
        check(f"block {block} names the saver and its version (wrong: {wrong})", not wrong)
    pairs = translations(data(pe, next(iter(found.values()))[1]))
    check(f"Translation lists Japanese and English (US), Unicode (got {pairs})",
          sorted(pairs) == [(ENGLISH_US, 1200), (JAPANESE, 1200)])


def check_strings_and_dialog(pe, table):
    found = table.get((RT_STRING, 1), {})  # block 1 holds strings 0 to 15
    for language in (JAPANESE, ENGLISH_US):
        strings = found[language][0].directory.strings if language in found else {}
        check(f"string 1 is \"GlimmerDash\" in language {language:04x} (got {strings.get(1)!r})",
              strings.get(1) == "GlimmerDash")
    check("dialog template 2003 is there, in Japanese", list(table.get((RT_DIALOG, 2003), {})) == [JAPANESE])


def icon_image_problem(image, width):
    """What is wrong with one icon image of the group, or None: a PNG must be
    RGBA of the group's size; a bitmap's light must be opaque in the middle and
    clear in the corners."""
    if image.startswith(b"\x89PNG\r\n\x1a\n"):
        png_width, png_height, depth, colour = struct.unpack_from(">IIBB", image, 16)
        return None if (png_width, png_height, depth, colour) == (width, width, 8, 6) else "not an RGBA PNG of its size"
    header, bmp_width, bmp_height, _, bits = struct.unpack_from("<IiiHH", image)
    if (header, bmp_width, bmp_height, bits) != (40, width, 2 * width, 32):
        return "not a 32-bit bitmap of its size"

    def alpha(x, y):  # rows from the bottom, B G R A
        return image[header + 4 * ((width - 1 - y) * width + x) + 3]

    middle = width // 2
    if alpha(middle, middle) < 200:
        return f"the middle is not opaque (alpha {alpha(middle, middle)})"
    if any(alpha(x, y) for x in (0, width - 1) for y in (0, width - 1)):
        return "a corner is not clear"
    return None


def check_icon(pe, table):
    groups = sorted(name for kind, name in table if kind == RT_GROUP_ICON)
    check(f"one icon group, not number {CLASS_ICON} (got {groups})", len(groups) == 1 and CLASS_ICON not in groups)
    check(f"no icon group {CLASS_ICON} for the window class", (RT_GROUP_ICON, CLASS_ICON) not in table)
    if len(groups) != 1:
        return
    raw = data(pe, next(iter(table[(RT_GROUP_ICON, groups[0])].values()))[1])
    reserved, kind, count = struct.unpack_from("<HHH", raw)
    check("the group's header is an icon's", (reserved, kind) == (0, 1) and len(raw) == 6 + 14 * count)
    sizes = []
    for index in range(count):
        width, height, _, _, planes, bits, size, number = struct.unpack_from("<BBBBHHIH", raw, 6 + 14 * index)
        width, height = width or 256, height or 256
        sizes.append(width)
        images = table.get((RT_ICON, number), {})
        stored = next(iter(images.values()))[1].data.struct.Size if images else None
        check(f"the {width} x {height} image is 32-bit and stored as icon {number} ({stored} of {size} bytes)",
              width == height and bits == 32 and planes == 1 and stored == size)
        if stored == size:
            problem = icon_image_problem(data(pe, next(iter(images.values()))[1]), width)
            check(f"the {width} x {height} image is the glow ({problem or 'as drawn'})", problem is None)
    check(f"the images are {ICON_SIZES} pixels (got {sorted(sizes)})", sorted(sizes) == ICON_SIZES)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, version = sys.argv[1:]
    pe = pefile.PE(path, fast_load=False)
    table = resources(pe)
    check_manifest(pe, table, version)
    check_version(pe, table, version)
    check_strings_and_dialog(pe, table)
    check_icon(pe, table)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
