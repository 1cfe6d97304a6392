#!/usr/bin/env python3
"""Lays out the story of the dissolution-equilibrium lesson: writes lessons/balance/story.txt.

Run by hand (never by the build) whenever the story changes; the lesson program builds its
scenes from the story, and `shapes check lessons/balance` tells whether it keeps every rule.

One world, the whole beaker (walls x = 50 and 550, water line y = 175, bottom y = 320), drawn
with the scenes that the lesson's runs play by lessons/balance/lesson.txt. A crystal of
potassium nitrate, eight ions in two rows, K+ and NO3- in turn, lies on the bottom; 25 water
molecules wander through the whole solution and make way for the ions. The temperature is
held constant until the warming stage: the thermometer (from scene 9) stands at its yellow mark.

Dissolving and crystallising always move one K+ and one NO3- together. Before a pair leaves the
crystal, three water molecules set out for each ion; the ion leaves its place for a spot beside
the crystal, where its waters stand round it, and in the next scene it is a hydrated ion (one
sprite: the ion in its shell of three waters) that moves off to a place of its own in the
solution. A hydrated pair that returns comes to the spots of two empty places of the crystal's
surface, leaves its waters there, which wander off, and takes the places. Nothing is on its way
between the crystal and the solution at a prompt.

  1-8    the crystal in water.
  9-18   the pair of the top of the crystal's left half leaves: two ions in solution.
  19-26  the pair of the top of its right half leaves, then the pair under it, while a pair
         comes back to the left half: four ions in solution, the solid half as large
         (dissolving is still the faster).
  27-34  saturated: a pair comes back to the bottom of the right half while another leaves the
         left half's top: four ions in solution, four in the solid.
  35-42  four more ions of solid fall in and lie on the bottom on the right; at the crystal a
         pair comes back and another leaves: still four in solution.
  43-52  warmed: the thermometer rises from its mark (43-46), then a pair leaves the added
         crystal: six ions in solution, a new equilibrium.
  53-58  the new equilibrium: a pair comes back to the added crystal, another leaves the first.

Every atom is conserved (a hydrated ion holds the atoms of its ion and of its three waters), no
atom moves more than STEP pixels from one scene to the next, and no two sprites overlap: every
move is planned clear of what is planned before it, pixel by pixel, and the wandering waters are
pushed clear of everything else. The waters turn as the story language turns them ("~"), so
that their pictures are known here too; validate() checks the result as `shapes check` does.
"""

import math
import os
import random
import sys

import story_script
from story_script import keyframes, pixel, write_actor

STEP = 36  # pixels at most from one scene to the next: the lesson's largest step
SPEED = STEP - 4  # pixels a scene that an ion or a water moves on its way
LAST_SCENE = 58
SCENES = range(1, LAST_SCENE + 1)
SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'lessons',
                       'balance', 'sprites')
COMPASS = 'e se s sw w nw n ne'.split()
PIXEL_ASPECT = (3 / 350) / (4 / 640)

# The big crystal: column c, row r (0 the top row) at (x, y); K+ where c + r is even.
CRYSTAL_X = [268, 289, 310, 331]
CRYSTAL_Y = [297, 312]
# The crystal added in scene 35, at the bottom on the right: it falls from above the water, down
# a column that no slot of a hydrated ion touches, and lands in scene 40.
ADDED_X = [515, 536]
ADDED_SCENE = 35
ADDED_TOP_FALL = [150, 180, 210, 240, 270, 297]  # its top row, scene by scene from 35

# Where an ion stands in its shell beside its crystal: a leaving ion goes there from its place
# in the crystal and is hydrated there, a returning one comes there and leaves its waters before
# it takes its place. Each pair of places of the crystal's surface (the top or bottom row of
# its left or right half) has spots of its own, clear of each other's, so that pairs leave and
# come back at different places at once: (crystal, half, row) -> {column: spot}.
SPOTS = {
    ('big', 'left', 0): {0: (268, 240), 1: (237, 267)},
    ('big', 'right', 0): {2: (325, 240), 3: (383, 267)},
    ('big', 'left', 1): {1: (289, 255), 0: (216, 282)},
    ('big', 'right', 1): {3: (331, 255), 2: (362, 282)},
    ('added', 'top', 0): {0: (515, 240), 1: (484, 267)},
}
# A K+ comes to its spot from below, between the two lower waters of its shell; a NO3- from
# below on one side, between its lower water and one of its upper ones: so each spot lies above
# its place in the crystal, straight for a K+ and slanting for a NO3-.

# Where the hydrated ions stay in the solution: the upper water over all the spots, and the
# far left.
L1, L2, L3, L4, L5 = (80, 200), (160, 200), (240, 200), (80, 262), (80, 300)
R1, R2, R3 = (360, 200), (420, 200), (470, 200)
R4 = (432, 302)  # low on the right, between the crystals
R5 = (525, 200)  # over the added crystal, free once it has fallen in

# (scene, 'leave', crystal, the two sites, their slots[, their delays]): a pair's K+ and NO3-
# leave their places (column, row) of the crystal together for the slots given (the second a
# scene after the first where their ways cross); (scene, 'return', crystal,
# the two sites): the hydrated K+ and NO3- nearest the sites' spots come back to them. The same
# spots are never wanted by two events at once, and the ions that come back rest near them.
EVENTS = [
    (10, 'leave', 'big', [(0, 0), (1, 0)], [L2, L3]),
    (19, 'return', 'big', [(0, 0), (1, 0)]),
    (19, 'leave', 'big', [(2, 0), (3, 0)], [L3, R3]),
    (23, 'leave', 'big', [(2, 1), (3, 1)], [R2, R1], [0, 1]),
    (27, 'return', 'big', [(2, 1), (3, 1)]),
    (29, 'leave', 'big', [(0, 0), (1, 0)], [L2, L1]),
    (35, 'return', 'big', [(0, 0), (1, 0)]),
    (38, 'leave', 'big', [(2, 1), (3, 1)], [R2, R1], [0, 1]),
    (47, 'leave', 'added', [(1, 0), (0, 0)], [R4, R5]),
    (53, 'return', 'added', [(0, 0), (1, 0)]),
    (54, 'leave', 'big', [(0, 0), (1, 0)], [L4, L5]),
]
GATHERING = 4  # scenes before an ion leaves that its waters set out towards it
CALLING = 6  # scenes before that, the free waters nearest its spot make their homes there

# The waters: their homes over the whole solution, wandering a little round them.
WATER_BOUNDS = (62, 188, 538, 310)  # where a water's oxygen may stand
WATER_REACH = (8, 4)
# More of them about the crystal, where ions leave it and want their waters: as in the
# dissolution lesson, water crowds round the solid.
WATER_HOMES = ([(x, y) for y in (190, 216, 242) for x in (190, 236, 282, 328, 374, 420)] +
               [(x, y) for x, y in ((80, 190), (140, 230), (80, 270), (480, 200), (520, 240),
                                    (470, 280), (120, 300), (200, 300), (420, 300))])
WATER_COUNT = 25
MARGIN = 1  # pixels kept clear round every sprite

# The thermometer beside the beaker from scene 9: the tube's foot (the sprite's anchor), and the
# level standing just inside it, scene by scene; the yellow mark is level 70.
THERMOMETER = (591, 297)
LEVEL_FOOT = (THERMOMETER[0] + 1, THERMOMETER[1] - 1)
WARMING = {43: 70, 44: 78, 45: 86, 46: 94}
FIRST_THERMOMETER_SCENE = 9


# ---------------------------------------------------------------------------------------------
# The sprites' pictures: boxes and coloured pixels round their anchors.
# ---------------------------------------------------------------------------------------------
def read_sprites():
    """name -> (box (left, top, right, bottom) round the anchor, set of coloured (dx, dy))."""
    sprites = {}
    for file in sorted(os.listdir(SPRITES)):
        rows, anchor, part, black = [], None, None, set()
        with open(os.path.join(SPRITES, file), encoding='utf-8') as f:
            for line in f.read().splitlines():
                if line.startswith('#'):
                    continue
                if line in ('legend', 'picture'):
                    part = line
                elif line.startswith('anchor '):
                    x, y = line.split()[1].split(',')
                    anchor = (int(x), int(y))
                elif part == 'legend' and line.strip() and int(line[1:].split()[0]) == 0:
                    black.add(line[0])
                elif part == 'picture':
                    rows.append(line)
        ax, ay = anchor or (len(rows[0]) // 2, len(rows) // 2)
        box = (-ax, -ay, len(rows[0]) - 1 - ax, len(rows) - 1 - ay)
        pixels = {(x - ax, y - ay) for y, row in enumerate(rows) for x, c in enumerate(row)
                  if c not in black}
        sprites[file[3:-4]] = (box, pixels)
    return sprites


SPRITE = read_sprites()
GROWN = {name: {(x + i, y + j) for x, y in pixels for i in range(-MARGIN, MARGIN + 1)
                for j in range(-MARGIN, MARGIN + 1)} for name, (_, pixels) in SPRITE.items()}


def meet(a, p, b, q):
    """True when sprite `a` at p and sprite `b` at q come within MARGIN pixels of each other."""
    p, q = pixel(p), pixel(q)
    (al, at, ar, ab), _ = SPRITE[a]
    (bl, bt, br, bb), _ = SPRITE[b]
    if (p[0] + ar + MARGIN < q[0] + bl or q[0] + br + MARGIN < p[0] + al or
            p[1] + ab + MARGIN < q[1] + bt or q[1] + bb + MARGIN < p[1] + at):
        return False
    dx, dy = q[0] - p[0], q[1] - p[1]
    grown = GROWN[a]
    return any((x + dx, y + dy) in grown for x, y in SPRITE[b][1])


def wander_step(name, scene):
    """The story language's turn of a wandering water in a scene: -1, 0 or +1 (story.cpp)."""
    h = 2166136261
    for c in name.encode():
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    h = ((h ^ scene) * 16777619) & 0xFFFFFFFF
    h ^= h >> 13
    return h % 3 - 1


def along(points, distance):
    """The point `distance` pixels along the polyline through `points`."""
    for a, b in zip(points, points[1:]):
        d = math.dist(a, b)
        if distance <= d:
            t = distance / d if d else 0
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        distance -= d
    return points[-1]


def straight(first, start, end, steps):
    """{scene: point} from `start` in scene `first` to `end` in scene first + steps."""
    return {first + i: (start[0] + (end[0] - start[0]) * i / steps,
                        start[1] + (end[1] - start[1]) * i / steps) for i in range(steps + 1)}


def steps_for(a, b):
    return max(1, math.ceil(math.dist(a, b) / SPEED))


# ---------------------------------------------------------------------------------------------
# The world: ions, waters, and what each is planned to be in each scene.
# ---------------------------------------------------------------------------------------------
def kind_of(site):
    return 'potassium' if (site[0] + site[1]) % 2 == 0 else 'nitrate'


def site_point(crystal, site, scene):
    if crystal == 'big':
        return (CRYSTAL_X[site[0]], CRYSTAL_Y[site[1]])
    top = ADDED_TOP_FALL[min(scene - ADDED_SCENE, len(ADDED_TOP_FALL) - 1)]
    return (ADDED_X[site[0]], top + (CRYSTAL_Y[1] - CRYSTAL_Y[0]) * site[1])


def side_of(crystal, site):
    if crystal == 'added':
        return 'top'
    return 'left' if site[0] < 2 else 'right'


def spot_of(crystal, site):
    return SPOTS[(crystal, side_of(crystal, site), site[1])][site[0]]


def shell_slots(kind):
    """Where the three waters of a hydrated ion stand round it, (dx, dy, facing), as
    tools/shapes/hydrated_sprites.py composes the sprite."""
    distance, angles, inward = ((17, [270, 30, 150], False) if kind == 'potassium' else
                                (21, [90, 210, 330], True))
    slots = []
    for angle in angles:
        facing = COMPASS[round(((angle + 180) if inward else angle) / 45) % 8]
        slots.append((round(distance * math.cos(math.radians(angle))),
                      round(distance * math.sin(math.radians(angle)) / PIXEL_ASPECT), facing))
    return slots


class Ion:
    def __init__(self, name, kind):
        self.name, self.kind = name, kind
        self.pos = {}       # scene -> where it stands
        self.sprite = {}    # scene -> its sprite there
        self.plan = {}      # scene -> (sprite, point), planned by an event

    def replan(self, scene):
        """Forgets what was planned from `scene` on: a new plan starts there."""
        for s in [s for s in self.plan if s >= scene]:
            del self.plan[s]


class Water:
    def __init__(self, name, home, rng):
        self.name, self.home = name, home
        self.pos = {}
        self.facing = {}  # scene -> compass word, where it is drawn
        self.plan = {}    # scene -> (facing, point) while it glides into a shell or is let go
        self.hidden = set()  # scenes it is part of a hydrated ion's sprite
        self.starts = {1: COMPASS[sum(map(ord, name)) % 8]}  # scene -> facing it starts with
        self.part = 0
        self.drift = {s: (rng.uniform(-WATER_REACH[0], WATER_REACH[0]),
                          rng.uniform(-WATER_REACH[1], WATER_REACH[1])) for s in range(1, 62, 4)}
        self.free = True
        self.called_for = None  # the event that has called it to its spot

    def wander(self, scene):
        keys = sorted(self.drift)
        a = max(k for k in keys if k <= scene)
        b = min(k for k in keys if k >= scene)
        t = 0 if a == b else (scene - a) / (b - a)
        d = (self.drift[a][0] + (self.drift[b][0] - self.drift[a][0]) * t,
             self.drift[a][1] + (self.drift[b][1] - self.drift[a][1]) * t)
        return (self.home[0] + d[0], self.home[1] + d[1])


class World:
    def __init__(self, rng):
        self.rng = rng
        self.ions = {}
        self.occupied = {}  # (crystal, site) -> ion
        for c in range(4):
            for r in range(2):
                ion = Ion(f'{"k" if kind_of((c, r)) == "potassium" else "n"}{c}{r}',
                          kind_of((c, r)))
                self.ions[ion.name] = ion
                self.occupied[('big', (c, r))] = ion
        self.added = []
        for c in range(2):
            for r in range(2):
                ion = Ion(f'{"k" if kind_of((c, r)) == "potassium" else "n"}-added{c}{r}',
                          kind_of((c, r)))
                self.ions[ion.name] = ion
                self.added.append((('added', (c, r)), ion))
        self.waters = [Water(f'w{n + 1:02d}', home, rng)
                       for n, home in enumerate(rng.sample(WATER_HOMES, WATER_COUNT))]
        self.in_solution = {}  # ion name -> its slot
        self.shells = {}       # ion name -> its three waters
        self.taken = {}  # slot -> the ion resting there
        self.current = None  # the event being planned
        self.scene = 0  # the scene being played

    def ion_at(self, ion, s):
        """The sprite and point of `ion` in scene s as far as it is known, or None."""
        if s in ion.plan:
            return ion.plan[s]
        if ion.name in self.in_solution:
            return ion.kind + '-hydrated', self.in_solution[ion.name]
        for (crystal, site), other in self.occupied.items():
            if other is ion and (crystal == 'big' or s >= ADDED_SCENE):
                return ion.kind, site_point(crystal, site, s)
        return None

    def reserved(self, s):
        """The spots that the events of the table will need in scene s, but the one being
        planned: (name, sprite, point). Ways planned earlier keep clear of them."""
        out = []
        for event in EVENTS:
            when, what, crystal, sites = event[:4]
            if event is self.current or when <= self.scene:
                continue
            for site in sites:
                spot = spot_of(crystal, site)
                if what == 'leave':
                    arrives = when - 1 + steps_for(site_point(crystal, site, when), spot)
                    first, last = arrives - 1, arrives + 6
                else:
                    first, last = when + 2, when + 12
                if first <= s <= last:
                    out.append((f'spot of {when}', kind_of(site) + '-hydrated', spot))
        return out

    def planned(self, s, exclude=()):
        """Everything whose place in scene s is fixed already, or reserved for an event:
        (name, sprite, point)."""
        out = self.reserved(s)
        for ion in self.ions.values():
            if ion.name in exclude:
                continue
            found = self.ion_at(ion, s)
            if found:
                out.append((ion.name, found[0], found[1]))
        for w in self.waters:
            if w.name not in exclude and s in w.plan:
                out.append((w.name, 'water-' + w.plan[s][0], w.plan[s][1]))
        return out

    def clear(self, sprite, positions, exclude=()):
        """True when `sprite` at positions ({scene: point}) meets nothing planned there."""
        for s, p in positions.items():
            for _, other, q in self.planned(s, exclude):
                if meet(sprite, p, other, q):
                    return False
        return True


# ---------------------------------------------------------------------------------------------
# The events.
# ---------------------------------------------------------------------------------------------
def plan_way_out(world, crystal, site, scene):
    """Plans the way of the ion at `site` out of the crystal to its spot from `scene` on, so that
    the waters that gather round it keep clear of it."""
    ion = world.occupied[(crystal, site)]
    start = site_point(crystal, site, scene)
    for s in range(world.scene, scene):
        ion.plan.setdefault(s, (ion.kind, start))  # where it still stands, or comes back to
    start = site_point(crystal, site, scene)
    spot = spot_of(crystal, site)
    for s, p in straight(scene - 1, start, spot, steps_for(start, spot)).items():
        if s >= scene:
            ion.plan[s] = (ion.kind, p)


def gather(world, crystal, site, scene):
    """Three free waters set out for the places round the spot of the ion at `site`, reaching
    them as the ion, which leaves the crystal at `scene`, arrives there."""
    ion = world.occupied[(crystal, site)]
    start = site_point(crystal, site, scene)
    spot = spot_of(crystal, site)
    # The ion reaches its spot and stands in its shell in one scene: its waters stand in their
    # places round the spot in the scene before, as it comes up between them.
    arrived = scene - 2 + steps_for(start, spot)
    first = world.scene
    chosen = []
    for dx, dy, facing in shell_slots(ion.kind):
        place = (spot[0] + dx, spot[1] + dy)
        outside = (spot[0] + 2.5 * dx, spot[1] + 2.5 * dy)  # the side it had better come from
        sprite = 'water-' + facing
        options = []
        for w in world.waters:
            if not w.free or w in chosen or first - 1 not in w.pos:
                continue
            origin = w.pos[first - 1]
            # Those called to this spot first; then the nearest to the side it is wanted on.
            rank = 0 if w.called_for is world.current else 1 if w.called_for is None else 2
            # It may stay where it is a while and set out later, or come early and wait.
            scenes = arrived - first + 1
            for hold in range(scenes):
                for early in range(scenes - hold):
                    moving = scenes - hold - early
                    for corner in (None, (origin[0], place[1]), (place[0], origin[1])):
                        points = [origin, place] if corner is None else [origin, corner, place]
                        length = sum(math.dist(a, b) for a, b in zip(points, points[1:]))
                        if length / moving > SPEED:
                            continue
                        way = {s: origin for s in range(first, first + hold)}
                        for i in range(1, moving + 1):
                            way[first - 1 + hold + i] = along(points, length * i / moving)
                        way.update({s: place for s in range(arrived - early + 1, arrived + 1)})
                        options.append(((rank, math.dist(origin, outside) + 3 * (hold + early)),
                                        w, way))
        for _, w, way in sorted(options, key=lambda o: o[0]):
            if world.clear(sprite, way, {w.name}):  # its ion is on its way meanwhile
                break
        else:
            raise ValueError(f'scene {first}: no water can come to {place} for {ion.name}')
        chosen.append(w)
        for s, p in way.items():
            w.plan[s] = (facing, p)
        w.free = False
        w.called_for = None
        w.hidden.update(range(arrived + 1, LAST_SCENE + 1))
    world.shells[ion.name] = chosen


def route(scene, start, end):
    """The ways from `start` in scene `scene` to `end`: straight, or up (or down) to the end's
    row first, or along the start's row first."""
    ways = [straight(scene, start, end, steps_for(start, end))]
    for corner in ((start[0], end[1]), (end[0], start[1])):
        first = straight(scene, start, corner, steps_for(start, corner))
        ways.append({**first, **straight(max(first), corner, end, steps_for(corner, end))})
    return ways


def to_slot(world, kind, spot, slot, scene, exclude):
    """The way of a hydrated ion of `kind` from `spot`, setting out in scene `scene` or as soon
    after as its way is clear, to `slot`, where it then rests."""
    sprite = kind + '-hydrated'
    for wait in range(10):
        for path in route(scene + wait, spot, slot):
            way = {s: spot for s in range(scene, scene + wait)}
            way.update(path)
            rest = {s: slot for s in range(max(way) + 1, min(max(way) + 6, LAST_SCENE) + 1)}
            if world.clear(sprite, {**way, **rest}, exclude):
                return way
    raise ValueError(f'scene {scene}: the ion at {spot} finds no way to {slot}')


def leave(world, crystal, sites, slots, delays, scene):
    """The two ions of the sites leave their places for their spots, their waters gathering
    round them; in the scene after an ion arrives it stands in its shell there, and moves off to
    a free slot, waiting while its partner is in its way."""
    pair = [(world.occupied.pop((crystal, site)), site) for site in sites]
    merged = {}
    for (ion, site), delay in zip(pair, delays):
        start = site_point(crystal, site, scene)
        spot = spot_of(crystal, site)
        steps = steps_for(start, spot)
        for s in range(scene, scene + delay):
            ion.plan[s] = (ion.kind, start)
        for s, p in straight(scene + delay - 1, start, spot, steps).items():
            if s >= scene + delay:
                ion.plan[s] = (ion.kind, p)
        merged[ion.name] = scene + delay + steps - 1  # in its shell as it reaches its spot
        for s in range(merged[ion.name], min(merged[ion.name] + 5, LAST_SCENE) + 1):
            ion.plan[s] = (ion.kind + '-hydrated', spot)  # until its way is chosen
    for (ion, site), slot in zip(pair, slots):
        ion.replan(merged[ion.name])
        if slot in world.taken:
            raise ValueError(f'scene {scene}: {ion.name} goes to {slot}, which '
                             f'{world.taken[slot]} holds')
        way = to_slot(world, ion.kind, spot_of(crystal, site), slot, merged[ion.name], {ion.name})
        for s, p in way.items():
            ion.plan[s] = (ion.kind + '-hydrated', p)
        world.in_solution[ion.name] = slot
        world.taken[slot] = ion.name


def come_back(world, crystal, sites, scene):
    """From scene `scene` the hydrated ion of each site's kind nearest the site's spot that can
    go there meeting nothing (waiting a little if it must) comes to the spot, leaves its waters
    there in the scene after it arrives, and takes the site."""
    for site in sites:
        spot = spot_of(crystal, site)
        kind = kind_of(site)
        names = sorted((n for n, ion in world.ions.items() if ion.kind == kind
                        and n in world.in_solution and scene - 1 in ion.pos
                        and ion.sprite[scene - 1].endswith('hydrated')),
                       key=lambda n: math.dist(world.ions[n].pos[scene - 1], spot))
        found = None
        for wait in range(9):
            for n in names:
                start = world.ions[n].pos[scene - 1]
                for path in route(scene - 1 + wait, start, spot):
                    way = {s: start for s in range(scene, scene + wait)}
                    way.update({s: p for s, p in path.items() if s >= scene + wait})
                    # Out of its shell it goes on down at once, between its waters.
                    target = site_point(crystal, site, max(way) + 1)
                    tail = {s: p for s, p in straight(max(way), spot, target,
                                                      steps_for(spot, target)).items()
                            if s > max(way)}
                    if (world.clear(kind + '-hydrated', way, {n}) and
                            world.clear(kind, tail, {n})):
                        found = (n, way, tail)
                        break
                if found:
                    break
            if found:
                break
        if not found:
            raise ValueError(f'scene {scene}: no {kind} can come back to {spot}')
        name, way, tail = found
        ion = world.ions[name]
        del world.taken[world.in_solution.pop(name)]
        ion.replan(scene)
        for s, p in way.items():
            ion.plan[s] = (kind + '-hydrated', p)
        for s, p in tail.items():
            ion.plan[s] = (kind, p)
        shed = min(tail)
        # The waters stand where they stood in the shell, then wander off from there.
        for (dx, dy, facing), w in zip(shell_slots(kind), world.shells.pop(name)):
            w.hidden -= set(range(shed, LAST_SCENE + 1))
            w.plan[shed] = (facing, (spot[0] + dx, spot[1] + dy))
            w.starts[shed] = facing
            w.free = True
            w.home = (spot[0] + 2.5 * dx, spot[1] + 2.5 * dy)
        world.occupied[(crystal, site)] = ion


def call(world, crystal, sites, scene):
    """The six free waters nearest the places round the spots of the sites make their homes a
    little outside those places, so that they are near when the pair leaves."""
    homes = []
    for site in sites:
        spot = spot_of(crystal, site)
        for dx, dy, _ in shell_slots(kind_of(site)):
            homes.append((spot[0] + 2 * dx, spot[1] + 2 * dy))
    rehome(world, homes, scene)


def rehome(world, homes, scene):
    """The free waters nearest the homes, none called already, one each, make them their homes
    for the event being planned."""
    x0, y0, x1, y1 = WATER_BOUNDS
    moved = []
    for home in homes:
        home = (min(max(home[0], x0), x1), min(max(home[1], y0), y1))
        waiting = [w for w in world.waters if w.free and scene - 1 in w.pos and w not in moved
                   and w.called_for is None]
        if not waiting:
            return
        w = min(waiting, key=lambda w: math.dist(w.pos[scene - 1], home))
        w.home = home
        w.called_for = world.current
        moved.append(w)


# ---------------------------------------------------------------------------------------------
# Scene by scene.
# ---------------------------------------------------------------------------------------------
def relax(world, free, fixed, scene):
    """Pushes the free waters of `scene` clear of `fixed` ((sprite, point)) and of each other,
    each at most SPEED pixels from where it stood in the scene before and within the water."""
    x0, y0, x1, y1 = WATER_BOUNDS
    for _ in range(40):
        moved = False
        for w in free:
            p = w.pos[scene]
            sprite = 'water-' + w.facing[scene]
            others = fixed + [('water-' + o.facing[scene], o.pos[scene]) for o in free
                              if o is not w]
            for other, q in others:
                if not meet(sprite, p, other, q):
                    continue
                dx, dy = p[0] - q[0], (p[1] - q[1]) * 1.4
                d = math.hypot(dx, dy) or 1.0
                if d < 1e-6:
                    dx, dy = 1.0, 0.0
                p = (p[0] + 3 * dx / d, p[1] + 3 * dy / d)
                moved = True
            p = (min(max(p[0], x0), x1), min(max(p[1], y0), y1))
            if scene - 1 in w.pos and w.facing.get(scene - 1):
                q = w.pos[scene - 1]
                d = math.dist(p, q)
                if d > SPEED:
                    p = (q[0] + (p[0] - q[0]) * SPEED / d, q[1] + (p[1] - q[1]) * SPEED / d)
            w.pos[scene] = p
        if not moved:
            return


def play(rng):
    world = World(rng)
    for scene in SCENES:
        world.scene = scene
        if scene == ADDED_SCENE:
            for key, ion in world.added:
                world.occupied[key] = ion
        for event in EVENTS:
            when, what, crystal, sites = event[:4]
            world.current = event
            if what == 'leave' and when - GATHERING - CALLING == scene:
                call(world, crystal, sites, scene)
            delays = event[5] if len(event) > 5 else [0] * len(sites)
            if what == 'leave' and when - GATHERING == scene:
                for site, delay in zip(sites, delays):
                    plan_way_out(world, crystal, site, when + delay)
                for site, delay in zip(sites, delays):
                    gather(world, crystal, site, when + delay)
            if when != scene:
                continue
            if what == 'leave':
                leave(world, crystal, sites, event[4], delays, scene)
            else:
                come_back(world, crystal, sites, scene)
        world.current = None
        fixed = []
        for ion in world.ions.values():
            found = world.ion_at(ion, scene)
            if found is None:
                continue
            ion.sprite[scene], p = found
            if ion.name in world.in_solution and scene not in ion.plan:
                p = (p[0] + rng.choice([-1, 0, 1]), p[1] + rng.choice([-1, 0, 1]))
            ion.pos[scene] = p
            fixed.append((ion.sprite[scene], p))
        free = []
        for w in world.waters:
            if scene in w.hidden:
                continue
            if scene in w.starts or scene - 1 in w.hidden or scene == 1:
                w.part += 1
                w.facing[scene] = w.starts.get(scene, w.starts[1])
            elif scene in w.plan:
                w.facing[scene] = w.plan[scene][0]
            else:
                turn = wander_step(f'{w.name}-{w.part}', scene)
                w.facing[scene] = COMPASS[(COMPASS.index(w.facing[scene - 1]) + turn) % 8]
            if scene in w.plan:
                w.facing[scene] = w.plan[scene][0]
                w.pos[scene] = w.plan[scene][1]
                fixed.append(('water-' + w.facing[scene], w.pos[scene]))
            else:
                w.pos[scene] = w.wander(scene)
                free.append(w)
        relax(world, free, fixed, scene)
    return world


def validate(world):
    """What `shapes check` would say of the overlaps and the steps, actor by actor."""
    problems = []
    for s in SCENES:
        drawn = [(i.name, i.sprite[s], i.pos[s]) for i in world.ions.values() if s in i.pos]
        drawn += [(w.name, 'water-' + w.facing[s], w.pos[s]) for w in world.waters
                  if s in w.facing]
        for k, (n1, a, p) in enumerate(drawn):
            for n2, b, q in drawn[k + 1:]:
                if meet(a, p, b, q):
                    problems.append(f'scene {s}: {n1} ({a}) and {n2} ({b}) meet')
    for actor in list(world.ions.values()) + world.waters:
        scenes = sorted(actor.pos)
        for a, b in zip(scenes, scenes[1:]):
            if b == a + 1 and math.dist(pixel(actor.pos[a]), pixel(actor.pos[b])) > STEP:
                if isinstance(actor, Water) and (a in actor.hidden or b in actor.hidden):
                    continue
                problems.append(f'scenes {a}-{b}: {actor.name} moves '
                                f'{math.dist(actor.pos[a], actor.pos[b]):.0f} px')
    return problems


# ---------------------------------------------------------------------------------------------
# Writing the story.
# ---------------------------------------------------------------------------------------------
def stretches(scenes):
    """The runs of consecutive scenes of a sorted list."""
    out = []
    for s in scenes:
        if out and s == out[-1][-1] + 1:
            out[-1].append(s)
        else:
            out.append([s])
    return out


def write_ion(out, ion):
    """One actor for each stretch of scenes that the ion is drawn with one sprite."""
    part = 0
    for stretch in stretches(sorted(ion.pos)):
        start = 0
        for i in range(1, len(stretch) + 1):
            if i == len(stretch) or ion.sprite[stretch[i]] != ion.sprite[stretch[start]]:
                part += 1
                write_actor(out, f'{ion.name}-{part}', ion.sprite[stretch[start]],
                            [(s, pixel(ion.pos[s])) for s in stretch[start:i]])
                start = i


def write_water(out, water):
    """One actor for each stretch of scenes that the water is drawn: it starts facing one way
    and wanders, but holds still its facing while it glides into a shell."""
    for part, stretch in enumerate(stretches(sorted(water.facing)), start=1):
        out.append(f'actor {water.name}-{part} water')
        keys = dict(keyframes([(s, pixel(water.pos[s])) for s in stretch]))
        turns = {}
        for s in stretch:
            if s == stretch[0]:
                turns[s] = water.facing[s] + '~'
            elif s in water.plan and s - 1 not in water.plan:
                turns[s] = water.facing[s]  # it sets out for a shell: it keeps this facing
        keys.update({s: pixel(water.pos[s]) for s in turns})
        for s in sorted(keys):
            x, y = keys[s]
            out.append(f'  {s:<3d}{x},{y}' + (f'  {turns[s]}' if s in turns else ''))


HEADER = """\
# The story of the dissolution-equilibrium lesson, scene by scene: GENERATED by
# tools/shapes/balance_story.py (which tells the story in words); change that and run it again
# rather than editing here. The lesson program builds the scenes of lessons/balance from it; the
# language is described in tools/shapes/story.cpp.
"""


def story():
    world = play(random.Random(65))
    problems = validate(world)
    if problems:
        sys.exit('balance_story.py: the story breaks its rules:\n' + '\n'.join(problems[:20]))
    out = [HEADER]
    out.append('# The ions of the crystal, then the four added in scene 35.')
    for ion in world.ions.values():
        write_ion(out, ion)
    out.append('\n# The waters, wandering, making way and gathering into shells.')
    for water in world.waters:
        write_water(out, water)
    out.append('\n# The thermometer and its level: held at the yellow mark, then warmed.')
    write_actor(out, 'thermometer', 'thermometer',
                [(FIRST_THERMOMETER_SCENE, THERMOMETER), (LAST_SCENE, THERMOMETER)])
    level = {s: WARMING.get(s, 70 if s < min(WARMING) else max(WARMING.values()))
             for s in range(FIRST_THERMOMETER_SCENE, LAST_SCENE + 1)}
    for stretch in stretches(sorted(level)):
        start = stretch[0]
        for s in stretch + [None]:
            if s is None or level[s] != level[start]:
                end = (s or LAST_SCENE + 1) - 1
                write_actor(out, f'level{level[start]}', f'level-{level[start]}',
                            [(start, LEVEL_FOOT)] + ([(end, LEVEL_FOOT)] if end > start else []))
                start = s
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    story_script.main(__doc__.splitlines()[0], 'tools/shapes/balance_story.py',
                      'lessons/balance/story.txt', story)
