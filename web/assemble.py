#!/usr/bin/env python3
"""Assembles the page in its two forms from its sources, the two program modules and the icons:

  SITE/          index.html, page.css, page.js, menu.js, lessons.js, the icons, the web app's
                 manifest and its service worker: for any static web server, where it can be
                 added to a tablet's home screen and then opens without a network
  SINGLE.html    the same page in one file, every stylesheet, script and the small icon inside
                 it, to open by double-click with no network at all (no manifest, no worker)

Usage: assemble.py --page web/ --modules DIR --icons HICOLOR --site SITE --single SINGLE.html
"""
import argparse
import base64
import hashlib
import json
import pathlib
import re
import shutil
import sys

PAGE_FILES = ("index.html", "page.css", "page.js")
MODULE_FILES = ("menu.js", "lessons.js")
ICON_SIZES = (32, 128, 256)  # pixels; the page's icon and the app's
SINGLE_ICON = "icons/icon-32.png"
APP_NAME = "Chemistry demonstrations"
BACKGROUND = "#202020"  # the page's own (page.css)


def inline(html, folder):
    """The page with its stylesheet, scripts and icon put inside it, and no manifest."""

    def stylesheet(match):
        css = (folder / match.group(1)).read_text(encoding="utf-8")
        return "<style>\n" + css + "</style>"

    def script(match):
        code = (folder / match.group(1)).read_text(encoding="utf-8")
        # A script inside the page ends at the first "</script"; none may stand in the code.
        return "<script>\n" + code.replace("</script", "<\\/script") + "\n</script>"

    icon = base64.b64encode((folder / SINGLE_ICON).read_bytes()).decode("ascii")
    html = html.replace(f'href="{SINGLE_ICON}"', f'href="data:image/png;base64,{icon}"')
    html = re.sub(r'<link rel="manifest" href="[^"]+">\n?', "", html)
    html = re.sub(r'<link rel="stylesheet" href="([^"]+)">', stylesheet, html)
    return re.sub(r'<script src="([^"]+)"></script>', script, html)


def copy_icons(hicolor, site):
    """The beaker in each size as SITE/icons/icon-N.png; the manifest's list of them."""
    (site / "icons").mkdir()
    icons = []
    for size in ICON_SIZES:
        found = sorted((hicolor / f"{size}x{size}" / "apps").glob("*.png"))
        if len(found) != 1:
            sys.exit(f"assemble.py: no single icon of {size} x {size} in {hicolor} "
                     "(build the icons first)")
        name = f"icons/icon-{size}.png"
        shutil.copyfile(found[0], site / name)
        icons.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png",
                      "purpose": "any"})
    return icons


def write_app(page, site, icons):
    """The web app's manifest and its service worker, which keeps every file of the site."""
    manifest = {
        "name": APP_NAME,
        "short_name": "Chemistry",
        "description": "Animated chemistry lessons on an emulated 640 x 350 display",
        "start_url": "./index.html",
        "scope": "./",
        "display": "fullscreen",
        "background_color": BACKGROUND,
        "theme_color": BACKGROUND,
        "icons": icons,
    }
    (site / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n",
                                               encoding="utf-8")
    files = sorted(str(path.relative_to(site)) for path in site.rglob("*") if path.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode("utf-8"))
        digest.update((site / name).read_bytes())
    worker = (page / "service-worker.js").read_text(encoding="utf-8")
    worker = worker.replace("'@VERSION@'", json.dumps(digest.hexdigest()[:16]))
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    (site / "service-worker.js").write_text(worker, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--modules", required=True, type=pathlib.Path)
    parser.add_argument("--icons", required=True, type=pathlib.Path)
    parser.add_argument("--site", required=True, type=pathlib.Path)
    parser.add_argument("--single", required=True, type=pathlib.Path)
    arguments = parser.parse_args()

    # The folder holds this build's page and nothing else.
    if arguments.site.exists():
        shutil.rmtree(arguments.site)
    arguments.site.mkdir(parents=True)
    for name in PAGE_FILES:
        shutil.copyfile(arguments.page / name, arguments.site / name)
    for name in MODULE_FILES:
        source = arguments.modules / name
        if not source.is_file():
            sys.exit(f"assemble.py: {source} is missing (build the modules first)")
        shutil.copyfile(source, arguments.site / name)
    icons = copy_icons(arguments.icons, arguments.site)
    write_app(arguments.page, arguments.site, icons)

    html = (arguments.site / "index.html").read_text(encoding="utf-8")
    single = inline(html, arguments.site)
    if re.search(r'<script src=|<link rel="(stylesheet|manifest)"|href="icons/', single):
        sys.exit("assemble.py: index.html refers to a file that was not put inside")
    temporary = arguments.single.with_suffix(".part")
    temporary.write_text(single, encoding="utf-8")
    temporary.replace(arguments.single)


if __name__ == "__main__":
    main()
