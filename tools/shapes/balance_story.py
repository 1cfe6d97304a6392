#!/usr/bin/env python3
"""Lays out the story of the dissolution-equilibrium lesson: writes data/balance/scenes/story.txt.

Run by hand (never by the build) whenever the story changes; `shapes build --lesson balance`
turns the story into "balance.tex", and `shapes check` tells whether it keeps every rule.

One world, the whole beaker (walls x = 50 and 550, water line y = 175, bottom y = 320), with
the scenes that the lesson's runs play (balance/lesson.cpp):

  1-8    a crystal of potassium nitrate, 16 ions in a checkerboard, on the bottom; eight water
         molecules wander and turn in the upper water.
  9-18   four ions of the top layer leave the crystal one after another and go into solution.
  19-26  three more leave while one comes back: dissolving is still the faster.
  27-34  saturated: as many ions return as leave, so the crystal keeps its ten ions.
  35-42  a small crystal of four more ions falls in and lies on the bottom; the exchange goes on
         and the solution holds as many ions as before.
  43-52  warmed (the thermometer rises): four more ions leave; every place in the solution is
         taken, a new and richer equilibrium.
  53-58  the new equilibrium: one ion returns, another leaves.

Every ion is conserved: an ion that leaves the crystal rises from its place, travels along a
lane above the free ions and comes down into a free place of the solution (the one nearest the
crystal), and one that returns goes back along a lane of its own, just above, into a place on
the crystal's surface that has an ion below it. No step is longer than STEP pixels. Free ions tremble a little; waters
keep clear of the ions' lane.
"""

import math
import random

import story_script
from story_script import keyframes, pixel, write_actor

STEP = 32  # pixels at most from one scene to the next
LAST_SCENE = 58
LANE_OUT = 240  # the lane of the ions leaving the crystal, just above the free ions
LANE_BACK = 226  # the lane of the ions returning to it, just below the waters

# The crystal: column c, row r (0 the top row) at (x, y); potassium where c + r is even.
CRYSTAL_X = [267, 289, 311, 333]
CRYSTAL_Y = [262, 278, 294, 310]
# The small crystal added in scene 35, on the bottom at the left.
EXTRA_X = [92, 114]
EXTRA_Y = [294, 310]
EXTRA_FALL = {35: 100, 36: 132, 37: 165, 38: 197, 39: 229, 40: 262, 41: 294}  # its top row

# Places of the free ions, nearest the crystal first, each side.
LEFT_PLACES = [(235, 256), (205, 270), (175, 256), (145, 270)]
RIGHT_PLACES = [(365, 256), (395, 270), (425, 256), (455, 270), (485, 256), (515, 270)]

# Waters: their own places in the upper water, wandering a little.
WATER_HOMES = [(160, 190), (212, 204), (264, 190), (316, 204), (368, 190), (420, 204),
               (472, 190), (524, 204)]
WATER_REACH = (5, 3)

# The thermometer from scene 9 on, and its level scene by scene.
THERMOMETER = (592, 300)
LEVELS = {**{s: 30 for s in range(9, 45)}, 45: 38, 46: 38, 47: 46, 48: 46, 49: 54, 50: 54,
          **{s: 62 for s in range(51, LAST_SCENE + 1)}}

# The events: (scene, 'leave', site) or (scene, 'return', site), in scene order.
EVENTS = [
    (9, 'leave', (0, 0)), (10, 'leave', (3, 0)), (12, 'leave', (1, 0)), (13, 'leave', (2, 0)),
    (19, 'leave', (0, 1)), (20, 'leave', (3, 1)), (21, 'return', (2, 0)), (24, 'leave', (1, 1)),
    (27, 'return', (0, 1)), (29, 'leave', (2, 0)), (30, 'return', (3, 1)), (32, 'leave', (2, 1)),
    (36, 'return', (2, 1)), (38, 'leave', (0, 1)),
    (43, 'leave', (3, 1)), (44, 'leave', (0, 2)), (47, 'leave', (3, 2)), (48, 'leave', (2, 1)),
    (53, 'return', (1, 1)), (55, 'leave', (2, 2)),
]


def kind_of(site):
    c, r = site
    return 'potassium' if (c + r) % 2 == 0 else 'nitrate'


def site_point(site):
    return (CRYSTAL_X[site[0]], CRYSTAL_Y[site[1]])


def path(points):
    """Positions one scene apart along the straight lines through `points`, STEP at most."""
    out = [points[0]]
    for a, b in zip(points, points[1:]):
        steps = math.ceil(math.dist(a, b) / STEP)
        for i in range(1, steps + 1):
            t = i / steps
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out


class Ion:
    def __init__(self, name, kind, site):
        self.name = name
        self.kind = kind
        self.pos = {}
        self.site = site  # its place on the crystal, or None while free
        self.place = None  # its place in the solution while free


def tremble(rng):
    return (rng.choice([-2, -1, 0, 1, 2]), rng.choice([-1, 0, 1]))


def play(rng):
    ions = {}
    for c in range(4):
        for r in range(4):
            ions[(c, r)] = Ion(f'k{c}{r}' if kind_of((c, r)) == 'potassium' else f'n{c}{r}',
                               kind_of((c, r)), (c, r))
    on_crystal = {site: ions[site] for site in ions}
    places = {p: None for p in LEFT_PLACES + RIGHT_PLACES}
    moving = {}  # ion name -> list of positions still to take, from the next scene
    free_ions = []
    events = list(EVENTS)
    for scene in range(1, LAST_SCENE + 1):
        while events and events[0][0] == scene:
            _, what, site = events.pop(0)
            if what == 'leave':
                ion = on_crystal.pop(site, None)
                assert ion is not None, f'scene {scene}: no ion at {site} to leave'
                above = (site[0], site[1] - 1)
                assert site[1] == 0 or above not in on_crystal, f'scene {scene}: {site} is covered'
                side = LEFT_PLACES if site_point(site)[0] < 300 else RIGHT_PLACES
                other = RIGHT_PLACES if side is LEFT_PLACES else LEFT_PLACES
                place = next((p for p in side + other if places[p] is None), None)
                assert place is not None, f'scene {scene}: no free place for {ion.name}'
                places[place] = ion
                start = site_point(site)
                moving[ion.name] = path([start, (start[0], LANE_OUT), (place[0], LANE_OUT),
                                         place])[1:]
                ion.site, ion.place = None, place
                free_ions.append(ion)
            else:
                assert site not in on_crystal, f'scene {scene}: {site} is taken'
                below = (site[0], site[1] + 1)
                assert site[1] == 3 or below in on_crystal, f'scene {scene}: {site} has no support'
                kind = kind_of(site)
                target = site_point(site)
                candidates = [p for p, ion in places.items()
                              if ion is not None and ion.kind == kind and ion.name not in moving]
                assert candidates, f'scene {scene}: no free {kind} to return to {site}'
                same_side = [p for p in candidates if (p[0] < 300) == (target[0] < 300)]
                place = min(same_side or candidates, key=lambda p: abs(p[0] - target[0]))
                ion = places[place]
                places[place] = None
                start = ion.pos[scene - 1]
                moving[ion.name] = path([start, (start[0], LANE_BACK), (target[0], LANE_BACK),
                                         target])[1:]
                ion.site, ion.place = site, None
                free_ions.remove(ion)
                on_crystal[site] = ion
        for ion in ions.values():
            if ion.name in moving:
                ion.pos[scene] = moving[ion.name].pop(0)
                if not moving[ion.name]:
                    del moving[ion.name]
            elif ion.place is not None:
                dx, dy = tremble(rng)
                ion.pos[scene] = (ion.place[0] + dx, ion.place[1] + dy)
            else:
                ion.pos[scene] = site_point(ion.site)
    return list(ions.values())


def extra_crystal():
    """The four ions added in scene 35, falling to the bottom and lying there."""
    ions = []
    for c in range(2):
        for r in range(2):
            kind = 'potassium' if (c + r) % 2 == 0 else 'nitrate'
            ion = Ion(f'extra{c}{r}', kind, None)
            for scene in range(35, LAST_SCENE + 1):
                top = EXTRA_FALL.get(scene, EXTRA_Y[0])
                ion.pos[scene] = (EXTRA_X[c], top + (EXTRA_Y[r] - EXTRA_Y[0]))
            ions.append(ion)
    return ions


def waters(rng):
    out = []
    for n, home in enumerate(WATER_HOMES, start=1):
        drift = {s: (rng.uniform(-WATER_REACH[0], WATER_REACH[0]),
                     rng.uniform(-WATER_REACH[1], WATER_REACH[1]))
                 for s in range(1, LAST_SCENE + 1, 3)}
        drift[LAST_SCENE] = drift.get(LAST_SCENE, (0, 0))
        keys = sorted(drift)
        track = []
        for scene in range(1, LAST_SCENE + 1):
            a = max(k for k in keys if k <= scene)
            b = min(k for k in keys if k >= scene)
            t = 0 if a == b else (scene - a) / (b - a)
            off = (drift[a][0] + (drift[b][0] - drift[a][0]) * t,
                   drift[a][1] + (drift[b][1] - drift[a][1]) * t)
            track.append((scene, pixel((home[0] + off[0], home[1] + off[1]))))
        out.append((f'w{n}', track, 'e se s sw w nw n ne'.split()[rng.randrange(8)]))
    return out


HEADER = """\
# The story of the dissolution-equilibrium lesson, scene by scene: GENERATED by
# tools/shapes/balance_story.py (which tells the story in words); change that and run it again
# rather than editing here. `shapes build --lesson balance` turns this into balance.tex; the
# language is described in tools/shapes/story.cpp.
"""


def story():
    rng = random.Random(11)
    out = [HEADER]
    out.append('# The ions of the crystal, then the four added in scene 35.')
    for ion in play(rng) + extra_crystal():
        write_actor(out, ion.name, ion.kind, sorted((s, pixel(p)) for s, p in ion.pos.items()))
    out.append('\n# The waters, wandering and turning.')
    for name, track, turn in waters(rng):
        out.append(f'actor {name} water')
        for i, (scene, (x, y)) in enumerate(keyframes(track)):
            out.append(f'  {scene:<3d}{x},{y}' + (f'  {turn}~' if i == 0 else ''))
    out.append('\n# The thermometer and its level.')
    out.append('actor thermometer thermometer')
    out.append(f'  9  {THERMOMETER[0]},{THERMOMETER[1]}')
    out.append(f'  {LAST_SCENE} {THERMOMETER[0]},{THERMOMETER[1]}')
    scenes = sorted(LEVELS)
    start = scenes[0]
    for scene in scenes + [None]:
        if scene is None or LEVELS[scene] != LEVELS[start]:
            end = (scene or LAST_SCENE + 1) - 1
            out.append(f'actor level{LEVELS[start]} level-{LEVELS[start]}')
            out.append(f'  {start:<3d}{THERMOMETER[0]},{THERMOMETER[1]}')
            if end > start:
                out.append(f'  {end:<3d}{THERMOMETER[0]},{THERMOMETER[1]}')
            start = scene
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    story_script.main(__doc__.splitlines()[0], 'tools/shapes/balance_story.py', 'data/balance/scenes/story.txt', story)
