#!/usr/bin/python3
"""Reads a built GlimmerDash.scr's resources with pefile and checks what Windows
and Explorer take from them: the manifest, the version information in Japanese
and English, the saver's name (string 1), and the settings panel's template.

Usage: scr_resources.py GlimmerDash.scr VERSION
Prints one "ok:" or "FAIL:" line per check; exits 1 when any check fails.
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_STRING, RT_DIALOG, RT_VERSION, RT_MANIFEST = 6, 5, 16, 24
JAPANESE, ENGLISH_US, NEUTRAL = 0x0411, 0x0409, 0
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


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, version = sys.argv[1:]
    pe = pefile.PE(path, fast_load=False)
    table = resources(pe)
    check_manifest(pe, table, version)
    check_version(pe, table, version)
    check_strings_and_dialog(pe, table)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
