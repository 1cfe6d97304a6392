#!/usr/bin/env python3
"""Lays out the story of the lesson on galvanic and electrolytic cells: writes
lessons/cells/story.txt.

Run by hand (never by the build) whenever the story changes; the lesson program builds its
scenes from the story, and `shapes check lessons/cells` tells whether it keeps every rule. The
apparatus (beakers, electrodes and their names, wire, lamp, bridge, battery, the electrons'
arrows) is drawn by the lesson's drawing commands (lessons/cells/lesson.txt); the places below
are its places.

Scenes 1 to 30, the zinc-copper cell. Each solution starts neutral: one Zn2+ and one SO4 2- in
the zinc sulfate, four Cu2+ and four SO4 2- in the copper sulfate. The salt bridge holds eight
K+ along its right leg and the top of the tube and eight Cl- along its left leg and the top,
each kind in a lane of its own. Electrons run along the wire from the zinc plate through the lit
lamp to the copper plate all the time. Three times, in the stages on the zinc, the copper and
the bridge (scenes 8, 14 and 20), one reaction goes on at both electrodes in the same scene: a
zinc atom of the plate becomes Zn2+ and moves out into the solution while a Cu2+ that has come
up to the copper plate is deposited on it as an atom; two electrons are given and two taken.
In the same scenes the ions of the bridge move on: the two lowest Cl- leave the left leg into
the zinc side, two scenes apart, and the two lowest K+ the right leg into the copper side, and
the others follow along their lanes. So every solution and the bridge are neutral at every
prompt, and at most one ion off in between.

Scenes 31 to 60, the electrolysis of copper chloride between carbon rods: six Cu2+ and twelve
Cl-. Five times (scenes 33, 39, 45, 51 and 56) a Cu2+ that has moved to the cathode is deposited
there as copper in the same scene as two Cl- that have moved to the anode become one Cl2, which
rises out of the solution and gathers above it; two electrons are taken at the cathode and two
given at the anode. Electrons run from the anode to the battery and from the battery to the
cathode. One Cu2+ and two Cl- stay outside the rods.

Electrons are no element: they are not counted by the conservation of the story, which every
atom and ion keeps (an atom that becomes an ion stays where it was, two Cl- that become Cl2 meet
where it forms), and no atom moves more than STEP pixels from one scene to the next.
"""

import math
import random

import story_script
from story_script import pixel, write_actor

STEP = 24  # pixels at most from one scene to the next: the lesson's largest step
GALVANIC = range(1, 31)
ELECTROLYSIS = range(31, 61)

# The galvanic cell (lessons/cells/lesson.txt): where an atom stands on each plate's face, its slots.
ZINC_FACE_X = 108  # the zinc plate's right side is x 99; a zinc atom is 17 pixels wide
ZINC_SLOTS = [240, 256, 272, 288]
COPPER_FACE_X = 451  # the copper plate's left side is x 460
COPPER_SURFACE = [272]  # a copper atom of the plate's face from the start
COPPER_DEPOSITS = [256, 288, 240]  # where the three deposited atoms stand, in order
REACTIONS = [8, 14, 20]  # the scenes of the three reactions
ZINC_ORDER = [256, 288, 240]  # the zinc atoms that dissolve, in order

# The bridge's inside: the left leg x 197..226, the top y 167..196, the right leg x 334..363,
# open at y 300. Each kind queues along a lane of its own, from its leg's foot up the leg and
# along the top, one ion every QUEUE_SPACING pixels of the lane; at each reaction the queue
# moves on by two ions, QUEUE_SHIFT pixels a scene from the scene before.
CL_LANE = [(211, 292), (211, 188), (322, 188)]  # the lower lane for Cl-, from the left foot
K_LANE = [(348, 293), (348, 174), (234, 174)]  # the upper lane for K+, from the right foot
QUEUE_SPACING = 30
QUEUE_SHIFT = 15
BRIDGE_IONS = 8
LEAVES_LANE = 305  # below this row an ion has left its leg and goes on to its place

# The zinc sulfate solution: x 31..249, y 221..334, but for the plate (x 90..99 down to y 310),
# the atoms on its face (to x 114) and the bridge's leg (x 196..227 down to y 300). The Cl- that
# come out of the leg go round its side below its foot and up to their places.
ZINC_ION_START = (60, 240)
ZINC_SULFATE = (60, 296)
ZINC_ION_PLACES = [(135, 262), (140, 296), (152, 236)]  # the zinc ions formed, in order
ZINC_CL_ROUTES = [[(178, 314), (178, 262)], [(178, 314), (178, 290)],
                  [(239, 312), (239, 250)], [(239, 312), (239, 280)],
                  [(178, 322)], [(239, 321)]]
# The copper sulfate solution: x 311..529, y 221..334, but for the bridge's leg (x 333..364
# down to y 300) and the copper plate (x 460..469 down to y 310) with the atoms on its face.
COPPER_ION_START = [(410, 244), (412, 296), (395, 230), (430, 278)]  # the first three react
SULFATE_COPPER = [(499, 238), (499, 278), (499, 318), (404, 262)]
COPPER_K_ROUTES = [[(428, 316)], [(404, 316)], [(380, 316)], [(376, 290)],
                   [(322, 312), (322, 252)], [(322, 312), (322, 282)]]

# The wire: electrons run along it just above, from the zinc plate to the copper plate; where
# the lamp stands they are hidden in its light.
ELECTRON_Y = 155
WIRE = (100, 458)
LAMP = (268, 292)
ELECTRONS = 3
ELECTRON_SPEED = 20  # pixels a scene

# The electrolytic cell: the solution x 131..429, y 221..334, the cathode rod x 200..209 and the
# anode rod x 350..359 down to y 310. The ions that react wait between the rods in rows, Cu2+
# nearest the cathode, Cl- nearest the anode; each goes along its way to its electrode.
ELECTROLYSIS_REACTIONS = [33, 39, 45, 51, 56]
CATHODE_FACE_X = 219
ANODE_FACE_X = 339  # a chloride ion at the anode's face; the chlorine forms at CHLORINE_FACE_X
CHLORINE_FACE_X = 335
ROWS = [234, 254, 274, 294, 314]
COPPER_WAITING = [(242 + dx, y) for dx, y in zip([0, -4, 3, -2, 4], ROWS)]
CATHODE_DEPOSITS = [248, 280, 232, 264, 296]  # for the copper ions of ROWS 1, 3, 0, 2, 4
COPPER_ORDER = [1, 3, 0, 2, 4]
CHLORIDE_WAITING = ([(310 + dx, y) for dx, y in zip([0, 3, -2, 2, 3], ROWS)] +
                    [(282 + dx, y) for dx, y in zip([-3, 2, 0, -2, 3], ROWS)])
# Each reaction's pair of chloride ions (by their place in CHLORIDE_WAITING) and the rows where
# they meet at the anode, one above the other; the chlorine forms between them.
CHLORIDE_PAIRS = [((1, 2), 252), ((3, 4), 288), ((0, 6), 236), ((7, 8), 268), ((5, 9), 240)]
CHLORINE_REST = [(250, 208), (279, 208), (308, 208), (265, 195), (294, 195)]
SPECTATORS = {'copper-ion': [(165, 280)], 'chloride': [(162, 244), (395, 280)]}
CIRCUIT = [(258, 210), (346, 298)]  # electrons from the battery to the cathode, anode to battery
CIRCUIT_SPEED = 12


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

    def route(self, first, points):
        """From points[0] in scene `first` along the straight lines through `points`, at most
        STEP - 2 pixels a scene; the scene it arrives in."""
        s = first
        self.pos[s] = points[0]
        for a, b in zip(points, points[1:]):
            steps = max(1, math.ceil(math.dist(a, b) / (STEP - 2)))
            for i in range(1, steps + 1):
                s += 1
                self.pos[s] = (a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps)
        return s

    def arrive(self, last, points):
        """Along `points` as route does, arriving at the last of them in scene `last`; the scene
        it sets out in."""
        steps = sum(max(1, math.ceil(math.dist(a, b) / (STEP - 2)))
                    for a, b in zip(points, points[1:]))
        self.route(last - steps, points)
        return last - steps


def along(lane, distance):
    """The point `distance` pixels along the polyline `lane` from its start; before its start (a
    negative distance) the point goes on straight down out of the leg's foot."""
    if distance < 0:
        return (lane[0][0], lane[0][1] - distance)
    for a, b in zip(lane, lane[1:]):
        d = math.dist(a, b)
        if distance <= d:
            t = distance / d
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        distance -= d
    return lane[-1]


def queue_shift(scene):
    """How far each bridge queue has moved on by `scene`."""
    return sum(min(max(scene - (t - 1), 0) * QUEUE_SHIFT, 2 * QUEUE_SPACING) for t in REACTIONS)


def bridge(kind, sprite, lane, routes, rng):
    """The queue of one kind of ion in the bridge: the lowest leave its foot at each reaction,
    one scene and the next but one, the others follow; each that has left goes its route to
    its place in the solution."""
    out = []
    for n in range(BRIDGE_IONS):
        ion = Track(f'{kind}{n + 1}', sprite)
        for s in GALVANIC:
            ion.pos[s] = along(lane, n * QUEUE_SPACING - queue_shift(s))
            if ion.pos[s][1] > LEAVES_LANE:
                arrived = ion.route(s, [ion.pos[s]] + routes[n])
                ion.hold(range(arrived + 1, GALVANIC[-1] + 1), routes[n][-1], rng)
                break
        out.append(ion)
    return out


def electron_stream(scenes, start, end, count, speed, hidden, prefix):
    """`count` electrons running from x `start` to x `end` just above the wire, evenly spaced,
    one actor a trip; none is drawn within `hidden`."""
    out = []
    length = abs(end - start)
    direction = 1 if end > start else -1
    spacing = length / count
    trips = {}
    first = scenes[0]
    for s in scenes:
        for k in range(count):
            travelled = (speed * (s - first) + spacing * k) % length
            trip = (speed * (s - first) + spacing * k) // length
            x = start + direction * travelled
            if hidden and hidden[0] <= x <= hidden[1]:
                continue
            part = 0 if not hidden or direction * (x - (hidden[0] + hidden[1]) / 2) < 0 else 1
            trips.setdefault((k, trip, part), {})[s] = (x, ELECTRON_Y)
    for n, key in enumerate(sorted(trips), start=1):
        track = Track(f'{prefix}{n}', 'electron')
        track.pos = trips[key]
        out.append(track)
    return out


def galvanic(rng):
    out = []
    # The zinc plate's atoms; three of them become ions in turn and move out.
    for n, y in enumerate(ZINC_SLOTS, start=1):
        atom = Track(f'zn{n}', 'zinc')
        if y not in ZINC_ORDER:
            atom.hold(GALVANIC, (ZINC_FACE_X, y))
            out.append(atom)
            continue
        k = ZINC_ORDER.index(y)
        t = REACTIONS[k]
        atom.hold(range(1, t), (ZINC_FACE_X, y))
        ion = Track(f'zn{n}ion', 'zinc-ion')
        arrived = ion.route(t, [(ZINC_FACE_X, y), ZINC_ION_PLACES[k]])
        ion.hold(range(arrived + 1, 31), ZINC_ION_PLACES[k], rng)
        out += [atom, ion]
    zinc_ion = Track('zn-ion0', 'zinc-ion')
    zinc_ion.hold(GALVANIC, ZINC_ION_START, rng)
    sulfate = Track('so4-z', 'sulfate')
    sulfate.hold(GALVANIC, ZINC_SULFATE, rng)
    out += [zinc_ion, sulfate]
    # The copper plate: two atoms of its face, then the ions deposited on it in turn.
    for n, y in enumerate(COPPER_SURFACE, start=1):
        atom = Track(f'cu-face{n}', 'copper')
        atom.hold(GALVANIC, (COPPER_FACE_X, y))
        out.append(atom)
    for n, place in enumerate(COPPER_ION_START):
        ion = Track(f'cu{n + 1}ion', 'copper-ion')
        if n >= len(REACTIONS):
            ion.hold(GALVANIC, place, rng)
            out.append(ion)
            continue
        t = REACTIONS[n]
        target = (COPPER_FACE_X, COPPER_DEPOSITS[n])
        sets_out = ion.arrive(t - 1, [place, target])
        ion.hold(range(1, sets_out), place, rng)
        atom = Track(f'cu{n + 1}', 'copper')
        atom.hold(range(t, 31), target)
        out += [ion, atom]
    for n, place in enumerate(SULFATE_COPPER, start=1):
        sulfate = Track(f'so4-c{n}', 'sulfate')
        sulfate.hold(GALVANIC, place, rng)
        out.append(sulfate)
    out += bridge('cl', 'chloride', CL_LANE, ZINC_CL_ROUTES, rng)
    out += bridge('k', 'potassium', K_LANE, COPPER_K_ROUTES, rng)
    out += electron_stream(GALVANIC, WIRE[0], WIRE[1], ELECTRONS, ELECTRON_SPEED, LAMP, 'e')
    return out


def electrolysis(rng):
    out = []
    for n, place in enumerate(COPPER_WAITING):
        k = COPPER_ORDER.index(n)
        t = ELECTROLYSIS_REACTIONS[k]
        ion = Track(f'cu{n + 1}ion', 'copper-ion')
        target = (CATHODE_FACE_X, CATHODE_DEPOSITS[k])
        sets_out = ion.arrive(t - 1, [place, target])
        ion.hold(range(31, sets_out), place, rng)
        atom = Track(f'cu{n + 1}', 'copper')
        atom.hold(range(t, 61), target)
        out += [ion, atom]
    for k, ((a, b), meeting) in enumerate(CHLORIDE_PAIRS):
        t = ELECTROLYSIS_REACTIONS[k]
        for i, n in enumerate((a, b)):
            place = CHLORIDE_WAITING[n]
            ion = Track(f'cl{n + 1}', 'chloride')
            target = (ANODE_FACE_X, meeting + 15 * i)
            sets_out = ion.arrive(t - 1, [place, (place[0], target[1]), target]
                                  if place[0] < ANODE_FACE_X - 30 else [place, target])
            ion.hold(range(31, sets_out), place, rng)
            out.append(ion)
        gas = Track(f'chlorine{k + 1}', 'chlorine')
        rest = CHLORINE_REST[k]
        arrived = gas.route(t, [(CHLORINE_FACE_X, meeting + 7), (CHLORINE_FACE_X, rest[1]), rest])
        gas.hold(range(arrived + 1, 61), rest)
        out.append(gas)
    for sprite, places in SPECTATORS.items():
        for n, place in enumerate(places, start=1):
            ion = Track(f'{sprite}-{n}', sprite)
            ion.hold(ELECTROLYSIS, place, rng)
            out.append(ion)
    for n, (start, end) in enumerate(CIRCUIT):
        out += electron_stream(ELECTROLYSIS, start, end, 2, CIRCUIT_SPEED, None, f'f{n + 1}-')
    return out


HEADER = """\
# The story of the lesson on galvanic and electrolytic cells, scene by scene: GENERATED by
# tools/shapes/cells_story.py (which tells the story in words); change that and run it again
# rather than editing here. The lesson program builds the scenes of lessons/cells from it; the
# language is described in tools/shapes/story.cpp.
"""


def story():
    rng = random.Random(5)
    out = [HEADER]
    for part, scenes, title, tracks in (
            ('g', GALVANIC, 'Scenes 1 to 30: the zinc-copper cell.', galvanic(rng)),
            ('e', ELECTROLYSIS, 'Scenes 31 to 60: the electrolysis of copper chloride.',
             electrolysis(rng))):
        out.append(f'\n# {title}')
        for track in tracks:
            # A gas still rising at the part's end is cut off there.
            kept = sorted((s, pixel(p)) for s, p in track.pos.items() if s in scenes)
            if kept:
                write_actor(out, f'{part}-{track.name}', track.sprite, kept)
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    story_script.main(__doc__.splitlines()[0], 'tools/shapes/cells_story.py',
                      'lessons/cells/story.txt', story)
