#!/usr/bin/env python3
"""Assembles the page in its two forms from its sources and the two program modules:

  SITE/          index.html, page.css, page.js, menu.js, lessons.js: for any static web server
  SINGLE.html    the same page in one file, every stylesheet and script inside it, to open by
                 double-click with no network at all

Usage: assemble.py --page web/ --modules DIR --site SITE --single SINGLE.html
"""
import argparse
import pathlib
import re
import shutil
import sys

PAGE_FILES = ("index.html", "page.css", "page.js")
MODULE_FILES = ("menu.js", "lessons.js")


def inline(html, folder):
    """The page with its stylesheet and scripts put inside it."""

    def stylesheet(match):
        css = (folder / match.group(1)).read_text(encoding="utf-8")
        return "<style>\n" + css + "</style>"

    def script(match):
        code = (folder / match.group(1)).read_text(encoding="utf-8")
        # A script inside the page ends at the first "</script"; none may stand in the code.
        return "<script>\n" + code.replace("</script", "<\\/script") + "\n</script>"

    html = re.sub(r'<link rel="stylesheet" href="([^"]+)">', stylesheet, html)
    return re.sub(r'<script src="([^"]+)"></script>', script, html)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--modules", required=True, type=pathlib.Path)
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

    html = (arguments.site / "index.html").read_text(encoding="utf-8")
    single = inline(html, arguments.site)
    if re.search(r'<script src=|<link rel="stylesheet"', single):
        sys.exit("assemble.py: index.html refers to a file that was not put inside")
    temporary = arguments.single.with_suffix(".part")
    temporary.write_text(single, encoding="utf-8")
    temporary.replace(arguments.single)


if __name__ == "__main__":
    main()
