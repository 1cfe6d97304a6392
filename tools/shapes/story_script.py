"""What the three story scripts share: the keyframes of a track, an actor written as keyframes,
and the command line that writes the story or checks that a written one is current."""

import argparse
import sys


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def pixel(p):
    return (round(p[0]), round(p[1]))


def keyframes(track):
    """The fewest (scene, pixel) points whose straight lines give every pixel of the track."""
    keep, i = [0], 0
    while i < len(track) - 1:
        j = i + 1
        while j + 1 < len(track):
            (s0, p0), (s1, p1) = track[i], track[j + 1]
            if any(pixel(lerp(p0, p1, (s - s0) / (s1 - s0))) != p for s, p in track[i + 1:j + 1]):
                break
            j += 1
        keep.append(j)
        i = j
    return [track[k] for k in keep]


def write_actor(out, name, sprite, track):
    """The actor NAME drawn with SPRITE along TRACK, (scene, pixel) pairs, as its keyframes."""
    out.append(f'actor {name} {sprite}')
    for scene, (x, y) in keyframes(track):
        out.append(f'  {scene:<3d}{x},{y}')


def main(description, script, default_output, story):
    """Writes story() to --output, or with --check STORY exits 1 unless STORY is that text."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument('--output', default=default_output, help='the story to write')
    parser.add_argument('--check', metavar='STORY',
                        help='write nothing; exit 1 unless STORY is what would be written')
    args = parser.parse_args()
    text = story()
    if args.check:
        with open(args.check, encoding='ascii') as f:
            if f.read() != text:
                sys.exit(f'{args.check}: not what {script} writes; run it again')
        return
    with open(args.output, 'w', encoding='ascii') as f:
        f.write(text)
