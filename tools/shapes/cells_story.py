#!/usr/bin/env python3
"""Lays out the story of the lesson on galvanic and electrolytic cells: writes
data/cells/scenes/story.txt.

Run by hand (never by the build) whenever the story changes; `shapes build --lesson cells`
turns the story into "cells.tex", and `shapes check` tells whether it keeps every rule. The
apparatus (beakers, electrodes, wire, lamp, bridge, battery) is drawn by the lesson itself
(cells/lesson.cpp); the story places the particles in it.

Scenes 1 to 30, the zinc-copper cell. Zinc atoms on the zinc plate (the negative electrode)
become Zn2+ one after another and move into the zinc sulfate solution; their electrons run
along the wire, through the lit lamp, to the copper plate (the positive electrode), where Cu2+
ions of the copper sulfate solution come up, take them and stay as copper atoms. In the salt
bridge K+ moves towards the copper side and Cl- towards the zinc side. Sulfate ions stay in
their solutions.

Scenes 31 to 60, the electrolysis of copper chloride between carbon rods. The ions move in rows
across the beaker, Cu2+ to the cathode on the left, where two are deposited as copper, and Cl-
to the anode on the right, where two pairs give up their electrons and become Cl2 molecules,
which rise out of the solution. Electrons run from the anode to the battery and from the
battery to the cathode.

Electrons are no element: they are not counted by the checks of the story, which every atom
and ion keeps (an atom that becomes an ion stays where it was, and no step is longer than STEP).
"""

import math
import random

import story_script
from story_script import pixel, write_actor

STEP = 24  # pixels at most from one scene to the next
ELECTRON_Y = 155  # just above the wire
ELECTRON_SPACING = 60
ELECTRON_SPEED = 20  # pixels a scene


def tremble(rng, size=1):
    return (rng.randint(-size, size), rng.randint(-size, size))


class Track:
    """An actor's positions, scene by scene; an actor is present where it has one."""

    def __init__(self, name, sprite):
        self.name, self.sprite, self.pos = name, sprite, {}

    def hold(self, scenes, point, rng=None):
        for s in scenes:
            d = tremble(rng) if rng else (0, 0)
            self.pos[s] = (point[0] + d[0], point[1] + d[1])

    def move(self, first, last, start, end):
        """From `start` at scene `first` to `end` at scene `last`, in even steps."""
        for s in range(first, last + 1):
            t = (s - first) / (last - first) if last > first else 1
            self.pos[s] = (start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)

    def along(self, first, points, speed):
        """Along the straight lines through `points` from scene `first`, `speed` a scene; the
        last scene it reaches."""
        s, self.pos[first] = first, points[0]
        for a, b in zip(points, points[1:]):
            steps = max(1, math.ceil(math.dist(a, b) / speed))
            for i in range(1, steps + 1):
                s += 1
                self.pos[s] = (a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps)
        return s


def electrons(first, last, start_x, end_x, hidden, prefix):
    """Electrons running from start_x to end_x along the wire, ELECTRON_SPACING apart, not drawn
    where they pass through the lamp or battery (x within `hidden`)."""
    out = []
    direction = 1 if end_x > start_x else -1
    length = abs(end_x - start_x)
    trips = {}
    for s in range(first, last + 1):
        for k in range(-(length // ELECTRON_SPACING) - 2, (last - first) * ELECTRON_SPEED // ELECTRON_SPACING + 2):
            travelled = ELECTRON_SPEED * (s - first) - ELECTRON_SPACING * k
            if not 0 <= travelled <= length:
                continue
            x = start_x + direction * travelled
            if hidden[0] <= x <= hidden[1]:
                continue
            part = 0 if direction * (x - (hidden[0] + hidden[1]) / 2) < 0 else 1
            trips.setdefault((k, part), {})[s] = (x, ELECTRON_Y)
    for n, key in enumerate(sorted(trips), start=1):
        track = Track(f'{prefix}{n}', 'electron')
        track.pos = trips[key]
        out.append(track)
    return out


def galvanic(rng):
    out = []
    scenes = range(1, 31)
    lamp = Track('lamp', 'lamp-light')
    lamp.hold(scenes, (280, 160))
    out.append(lamp)
    # Zinc atoms on the plate's face; at their scene each becomes an ion and moves out.
    # Zinc atoms on the plate's face; at its scene each becomes an ion and moves straight out
    # into the solution, along its own row.
    zinc_sites = [225, 240, 255, 270, 285, 300]
    zinc_times = {255: 8, 225: 10, 285: 12, 240: 15, 270: 18, 300: 21}
    for n, site in enumerate(zinc_sites, start=1):
        when = zinc_times[site]
        atom = Track(f'zn{n}', 'zinc')
        atom.hold(range(1, when), (106, site))
        ion = Track(f'zn{n}ion', 'zinc-ion')
        place = (130 + 30 * (n % 2), site)
        ion.move(when, when + 3, (106, site), place)
        ion.hold(range(when + 4, 31), place, rng)
        out += [atom, ion]
    # Copper ions come along their rows to the copper plate's face and stay there as atoms;
    # two more stay in the solution.
    copper_rows = [232, 247, 262, 277, 292, 307]
    copper_times = {247: 10, 277: 12, 232: 14, 262: 17, 307: 20, 292: 23}
    for n, row in enumerate(copper_rows, start=1):
        when = copper_times[row]
        place = (395 + 30 * (n % 2), row)
        ion = Track(f'cu{n}ion', 'copper-ion')
        ion.hold(range(1, when - 4), place, rng)
        ion.move(when - 4, when - 1, ion.pos[when - 5], (445, row))
        atom = Track(f'cu{n}', 'copper')
        atom.hold(range(when, 31), (453, row))
        out += [ion, atom]
    for n, place in enumerate([(372, 255), (400, 325)], start=len(copper_rows) + 1):
        ion = Track(f'cu{n}ion', 'copper-ion')
        ion.hold(scenes, place, rng)
        out.append(ion)
    for n, place in enumerate([(60, 250), (60, 300), (500, 250), (500, 300)], start=1):
        sulfate = Track(f'so4{n}', 'sulfate')
        sulfate.hold(scenes, place, rng)
        out.append(sulfate)
    # The bridge: K+ along its upper lane to the copper side, Cl- along its lower lane to the
    # zinc side, each down its leg and out into the solution.
    for n, x in enumerate([320, 290], start=1):
        k = Track(f'k{n}', 'potassium')
        path = [(x, 178), (349, 178), (349, 318 - 20 * (n - 1))]
        length = sum(math.dist(a, b) for a, b in zip(path, path[1:]))
        for s in scenes:
            k.pos[s] = point_along(path, length * (s - 1) / 29)
        out.append(k)
    for n, x in enumerate([240, 270], start=1):
        cl = Track(f'cl{n}', 'chloride')
        path = [(x, 188), (211, 188), (211, 318 - 20 * (n - 1))]
        length = sum(math.dist(a, b) for a, b in zip(path, path[1:]))
        for s in scenes:
            cl.pos[s] = point_along(path, length * (s - 1) / 29)
        out.append(cl)
    out += electrons(1, 30, 100, 458, (262, 298), 'e')
    return out


def point_along(path, distance):
    for a, b in zip(path, path[1:]):
        d = math.dist(a, b)
        if distance <= d:
            t = distance / d if d else 0
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        distance -= d
    return path[-1]


def electrolysis(rng):
    out = []
    cathode_face, anode_face = 216, 341
    # Rows of ions: Cu2+ on the left of each row moves left, Cl- on the right moves right.
    copper = [('cu1', 236, 250, 39), ('cu2', 272, 270, 42), ('cu3', 308, 255, None)]
    for name, y, x, arrives in copper:
        ion = Track(f'{name}ion', 'copper-ion')
        if arrives:
            ion.move(31, arrives - 1, (x, y), (cathode_face, y))
            atom = Track(name, 'copper')
            atom.hold(range(arrives, 61), (cathode_face, y))
            out += [ion, atom]
        else:
            ion.move(31, 60, (x, y), (232, y))
            out.append(ion)
    # Chloride ions: (name, row, start x, first scene moving, arrives); a pair meeting at the
    # anode becomes one Cl2 molecule, which rises out of the solution.
    chlorides = [('cl1', 254, 290, 31, 43), ('cl2', 272, 320, 31, 43),
                 ('cl3', 236, 300, 44, 49), ('cl4', 290, 240, 31, 49),
                 ('cl5', 254, 240, 31, None), ('cl6', 308, 305, 31, None)]
    tracks = {}
    for name, y, x, start, arrives in chlorides:
        ion = Track(name, 'chloride')
        ion.hold(range(31, start), (x, y))
        if arrives:
            ion.move(start, arrives, (x, y), (anode_face, y))
        else:
            ion.move(start, 60, (x, y), (min(x + 60, anode_face - 11), y))
        tracks[name] = ion
        out.append(ion)
    for n, (a, b, formed, rest) in enumerate([('cl1', 'cl2', 44, (338, 190)),
                                               ('cl3', 'cl4', 50, (312, 190))], start=1):
        ya, yb = tracks[a].pos[formed - 1][1], tracks[b].pos[formed - 1][1]
        middle = (anode_face - 3, (ya + yb) / 2)
        gas = Track(f'chlorine{n}', 'chlorine')
        last = gas.along(formed, [middle, (middle[0], 210), rest], 22)
        gas.hold(range(last + 1, 61), rest)
        out.append(gas)
    out += electrons(31, 60, 346, 212, (262, 298), 'f')
    return out


HEADER = """\
# The story of the lesson on galvanic and electrolytic cells, scene by scene: GENERATED by
# tools/shapes/cells_story.py (which tells the story in words); change that and run it again
# rather than editing here. `shapes build --lesson cells` turns this into cells.tex; the
# language is described in tools/shapes/story.cpp.
"""


def story():
    rng = random.Random(5)
    out = [HEADER]
    for part, title, tracks in (
            ('g', 'Scenes 1 to 30: the zinc-copper cell.', galvanic(rng)),
            ('e', 'Scenes 31 to 60: the electrolysis of copper chloride.', electrolysis(rng))):
        out.append(f'\n# {title}')
        for track in tracks:
            if not track.pos:
                continue
            write_actor(out, f'{part}-{track.name}', track.sprite,
                        sorted((s, pixel(p)) for s, p in track.pos.items()))
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    story_script.main(__doc__.splitlines()[0], 'tools/shapes/cells_story.py', 'data/cells/scenes/story.txt', story)
