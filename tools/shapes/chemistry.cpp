// The chemistry rules, scene by scene over the runs that play them.
#include "tools/shapes/chemistry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

namespace shapes {
namespace {

// A particle of a scene: where its centre stands, what it holds and which entry placed it.
struct Particle {
  double x = 0;
  double y = 0;
  // Element to number of atoms; empty for an electron or when the formula cannot be read.
  std::map<std::string, int> atoms;
  // Points into the lesson's table. particles_of sets it for each particle it keeps, so the rules
  // use it without a test for null.
  const lesson::Particle* kind = nullptr;
  int entry = 0;
};

// Reads a formula from `i` up to its end or to a ")" (left at `i`), adding `times` of each atom.
bool read_formula(std::string_view formula, std::size_t& i, int times,
                  std::map<std::string, int>& atoms, int depth) {
  // No digits mean one atom, and so does a written 0. The limit stops the reading after a fourth
  // digit at the latest, before the number can overflow; in "H12345" the 5 is left over, and the
  // caller's loop then refuses the formula.
  const auto read_count = [&formula, &i] {
    int count = 0;
    while (i < formula.size() && formula[i] >= '0' && formula[i] <= '9' && count < 1000) {
      count = count * 10 + (formula[i++] - '0');
    }
    return count == 0 ? 1 : count;
  };
  // Stays false for an empty formula and for an empty group "()", so both are refused.
  bool any = false;
  while (i < formula.size() && formula[i] != ')') {
    if (formula[i] == '(') {
      std::map<std::string, int> group;
      ++i;
      // The top level has depth 0, so groups may nest five deep. The last condition catches a
      // group that ends without its ")".
      if (depth > 4 || !read_formula(formula, i, 1, group, depth + 1) || i >= formula.size()) {
        return false;
      }
      ++i;  // the ")"
      const int count = read_count();
      // In "Ca(OH)2" the group holds one O and one H, and the count of 2 read after the bracket
      // makes them two of each.
      for (const auto& [element, n] : group) atoms[element] += n * count * times;
    } else if (formula[i] >= 'A' && formula[i] <= 'Z') {
      // A capital starts an element and small letters continue it, so "Co" is one element and "CO"
      // two. The names are not compared with a list of real elements.
      std::string element(1, formula[i++]);
      while (i < formula.size() && formula[i] >= 'a' && formula[i] <= 'z') element += formula[i++];
      atoms[element] += read_count() * times;
    } else {
      return false;
    }
    any = true;
  }
  return any;
}

// Holds the particles of all scenes, worked out once by the constructor, and runs each rule over
// them. The rules only add to the problems of the lesson's data, so they can be called in any
// order; the two sets of scene numbers keep scenes shared by several runs from being reported
// twice. The data must outlive this object, which keeps references to it.
class ChemistryRules {
 public:
  // The members are initialised in the order of their declaration: chemistry_ needs data_, and
  // step_ needs chemistry_. particles_of reads data_ alone, so it can already be called in the
  // body.
  explicit ChemistryRules(CheckedLesson& data)
      : data_(data), chemistry_(data.lesson.chemistry), step_(chemistry_.largest_step) {
    for (int s = 1; s <= kScenes; ++s) particles_[s - 1] = particles_of(s);
    for (const lesson::Particle& particle : chemistry_.particles) {
      // Electrons, which have no formula, are left out. With ions of charge +2 and -1 the result
      // is 2.
      if (!particle.formula.empty()) one_ion_ = std::max(one_ion_, std::abs(particle.charge));
    }
  }

  void check_formulas() {
    for (const lesson::Particle& particle : chemistry_.particles) {
      std::map<std::string, int> atoms;
      // An empty formula is accepted only together with a charge; a neutral particle without a
      // formula is reported.
      const bool electron = particle.formula.empty() && particle.charge != 0;
      if (!electron && !count_atoms(particle.formula, atoms)) {
        data_.problems.push_back(
            std::string(data_.lesson.name) + ": sprite " + std::to_string(particle.sprite) +
            " has no formula of elements: '" + std::string(particle.formula) + "'");
      }
    }
  }

  // Every scene of a run shows particles.
  void check_present(const lesson::Run& run) {
    for (int s = CheckedLesson::first_scene(run); s <= CheckedLesson::last_scene(run); ++s) {
      // The scene enters the set only when it is found empty, and a second run that plays it then
      // stays silent. Electrons alone do not fill a scene, as they have no atoms.
      if (!with_atoms(s).empty() || !empty_reported_.insert(s).second) continue;
      data_.report(s, 0,
                   "the run " + span(run) + " plays it, but it places no particle: a run " +
                       "shows its particles in every scene");
    }
  }

  // Every particle that a legend names is shown in a scene that a run plays (a legend may name
  // particles that come later, such as the ions of a solution still to be added).
  void check_legend_shown() {
    for (const lesson::LegendRow& row : data_.lesson.legend) {
      const lesson::Particle* named = data_.particle(row.sprite);
      // A row for a piece of apparatus has no particle to look for.
      if (named == nullptr) continue;
      bool shown = false;
      for (int s = 1; s <= kScenes && !shown; ++s) {
        if (!data_.played(s)) continue;
        for (const Particle& particle : particles_[s - 1]) {
          // Formula and charge are compared, not the sprite number, so another drawing of the same
          // particle counts as shown.
          shown = shown || (particle.kind->formula == named->formula &&
                            particle.kind->charge == named->charge);
        }
      }
      if (!shown) {
        data_.problems.push_back(data_.names.scenes + ": no run shows " + particle_name(named) +
                                 " (sprite " + std::to_string(row.sprite) +
                                 "), which the legend of its stage " + std::to_string(row.stage) +
                                 " names");
      }
    }
  }

  // Within a run the elements stay as they are, but where the lesson adds a solid, and every
  // atom has one of its element within the largest step in the scene before and after.
  void check_story(const lesson::Run& run) {
    // Starts at the run's second scene, as the first has no predecessor within the run: between
    // two runs the elements may change freely.
    for (int s = CheckedLesson::first_scene(run) + 1; s <= CheckedLesson::last_scene(run); ++s) {
      if (!checked_pairs_.insert(s).second) continue;
      const auto now = elements(s);
      const auto before = elements(s - 1);
      const std::set<std::string> added = added_at(s);
      bool conserved = true;
      // The union of both scenes' elements, so that one that vanishes altogether is noticed as
      // well as one that appears.
      std::set<std::string> all;
      for (const auto& [element, count] : now) all.insert(element);
      for (const auto& [element, count] : before) all.insert(element);
      for (const std::string& element : all) {
        const int a = before.contains(element) ? before.at(element) : 0;
        const int b = now.contains(element) ? now.at(element) : 0;
        // An added element may grow but not shrink: from 4 atoms to 6 passes in the scene of the
        // addition, from 4 to 3 is reported even there.
        if (a == b || (b > a && added.contains(element))) continue;
        conserved = false;
        data_.report(s, 0,
                     std::to_string(b) + " atoms of " + element + " where scene " +
                         std::to_string(s - 1) + " has " + std::to_string(a) +
                         ": within a run every element is conserved");
      }
      // With a wrong count some atom is bound to lack a partner, and check_steps would report the
      // same mistake again as a jump.
      if (conserved) check_steps(s, added);
    }
  }

  // Each solution, bridge or solid is neutral at every prompt, and off by at most one ion's
  // charge in between.
  void check_charge(int s) {
    // Keyed by name, so compartments that share a name in this scene are added up as one.
    std::map<std::string_view, std::map<const lesson::Particle*, int>> held;
    for (const lesson::Compartment& compartment : chemistry_.compartments) {
      if (compartment.first <= s && s <= compartment.last) held[compartment.name];
    }
    for (const Particle& particle : particles_[s - 1]) {
      if (particle.kind->charge == 0) continue;
      // Charged particles outside every compartment count for none of them.
      if (const auto name = compartment_of(particle, s); !name.empty()) {
        ++held[name][particle.kind];
      }
    }
    const bool prompt = data_.prompt_scene(s);
    for (const auto& [name, counts] : held) {
      int charge = 0;
      std::string inventory;
      for (const auto& [kind, count] : counts) {
        // Three ions of +2 and five of -1 give 6 - 5 = +1. If the lesson's largest ion charge is
        // 2, that passes between prompts and is reported at one.
        charge += kind->charge * count;
        inventory +=
            (inventory.empty() ? "" : ", ") + std::to_string(count) + " " + particle_name(kind);
      }
      if (charge == 0 || (!prompt && std::abs(charge) <= one_ion_)) continue;
      const std::string what =
          std::string(name) + " has a charge of " + signed_number(charge) + " (" + inventory + ")";
      data_.report(s, 0,
                   prompt ? what + " at a prompt: every solution is neutral at every prompt"
                          : what + ", more than one ion's " + std::to_string(one_ion_) +
                                ": between prompts at most one ion is on its way");
    }
  }

  // The electrons taken at the cathodes equal those given at the anodes at every prompt, and
  // differ by at most one reaction's in between.
  void check_electrons(int s) {
    int taken = 0;
    int given = 0;
    int one_reaction = 0;
    std::string cathodes;
    std::string anodes;
    for (const lesson::ElectrodeReaction& reaction : chemistry_.electrode_reactions) {
      if (s < reaction.first || s > reaction.last) continue;
      // The change is measured from the reaction's own first scene, whose count is the zero point.
      // With 2 electrons and a sprite count that rises from 3 to 5, 4 electrons have moved; a
      // negative `electrons` suits a sprite that is used up, as -2 * (1 - 2) = 2.
      const int moved = reaction.electrons *
                        (count_of(s, reaction.sprite) - count_of(reaction.first, reaction.sprite));
      std::string& names = reaction.cathode ? cathodes : anodes;
      names += (names.empty() ? "" : " and ") + std::string(reaction.electrode) + ", " +
               std::to_string(std::abs(reaction.electrons)) + " per " +
               particle_name(data_.particle(reaction.sprite));
      (reaction.cathode ? taken : given) += moved;
      // The largest reaction under way sets the difference allowed between prompts.
      one_reaction = std::max(one_reaction, std::abs(reaction.electrons));
    }
    const bool prompt = data_.prompt_scene(s);
    // A scene without any reaction under way leaves both sums at 0 and ends here.
    if (taken == given || (!prompt && std::abs(taken - given) <= one_reaction)) return;
    const std::string what = std::to_string(taken) + " electrons taken at " + cathodes + ", but " +
                             std::to_string(given) + " given at " + anodes;
    data_.report(
        s, 0,
        prompt ? what + " at a prompt: the electrodes take and give electrons in equal " + "numbers"
               : what + ": the reactions at the two electrodes go on together");
  }

  // A salt's ions leave and join a crystal together.
  void check_pairs(int s) {
    for (const lesson::IonPair& pair : chemistry_.ion_pairs) {
      int cations = 0;
      int anions = 0;
      for (const Particle& particle : particles_[s - 1]) {
        if (compartment_of(particle, s) != pair.compartment) continue;
        // Atoms are counted, not particles: one that holds two atoms of the element counts twice.
        cations += atoms_of(particle, pair.cation);
        anions += atoms_of(particle, pair.anion);
      }
      const bool prompt = data_.prompt_scene(s);
      // Between prompts a difference of one is allowed, for the ion whose partner has yet to
      // follow.
      if (cations == anions || (!prompt && std::abs(cations - anions) <= 1)) continue;
      const std::string cation = particle_name(holding(pair.cation));
      const std::string anion = particle_name(holding(pair.anion));
      data_.report(s, 0,
                   std::string(pair.compartment) + " holds " + std::to_string(cations) + " " +
                       cation + " but " + std::to_string(anions) + " " + anion +
                       (prompt ? " at a prompt" : ", more than one apart") + ": " + cation +
                       " and " + anion + " leave and join the crystal in pairs");
    }
  }

  // A solution at equilibrium holds as many ions at every prompt.
  void check_equilibrium(const lesson::Equilibrium& equilibrium) {
    // The range is cut to the scenes of the table, and the count in its first scene is the measure
    // for the others.
    const int first = std::max<int>(equilibrium.first, 1);
    const int last = std::min<int>(equilibrium.last, kScenes);
    const int count = ions_in(equilibrium.compartment, first);
    for (int s = first + 1; s <= last; ++s) {
      // The last scene is compared even when no prompt waits there; other scenes between prompts
      // may differ.
      if (s != last && !data_.prompt_scene(s)) continue;
      const int here = ions_in(equilibrium.compartment, s);
      if (here == count) continue;
      data_.report(s, 0,
                   std::string(equilibrium.compartment) + " holds " + std::to_string(here) +
                       " ions where scene " + std::to_string(first) + " holds " +
                       std::to_string(count) + ": at equilibrium the count in solution " +
                       "stays the same at every prompt");
    }
  }

 private:
  // Entries past kEntriesPerScene are ignored, and so are those whose sprite has no image or is
  // apparatus. The entry number kept is the one counted from 1, as the messages use it.
  std::vector<Particle> particles_of(int s) const {
    std::vector<Particle> out;
    const auto& scene = data_.scene(s);
    for (int e = 1; e <= static_cast<int>(scene.size()) && e <= kEntriesPerScene; ++e) {
      const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
      const SpriteSource* image = data_.sprite(entry.sprite);
      const lesson::Particle* kind = data_.particle(entry.sprite);
      if (image == nullptr || kind == nullptr) continue;
      // Half the size is added without rounding: a sprite 15 pixels wide at x = 100 has its centre
      // at 107.5.
      Particle particle{entry.x + image->width / 2.0, entry.y + image->height / 2.0, {}, kind, e};
      // The result can be ignored: a formula that cannot be read leaves `atoms` empty, and
      // check_formulas reports it from the table.
      count_atoms(kind->formula, particle.atoms);
      out.push_back(std::move(particle));
    }
    return out;
  }

  // The pointers lead into particles_, which does not change after the constructor.
  std::vector<const Particle*> with_atoms(int s) const {
    std::vector<const Particle*> out;
    for (const Particle& particle : particles_[s - 1]) {
      if (!particle.atoms.empty()) out.push_back(&particle);
    }
    return out;
  }

  // An element that the scene lacks has no key here, so callers must test for it before they use
  // at().
  std::map<std::string, int> elements(int s) const {
    std::map<std::string, int> total;
    for (const Particle& particle : particles_[s - 1]) {
      for (const auto& [element, count] : particle.atoms) total[element] += count;
    }
    return total;
  }

  // Only the names of the elements are kept: the number of atoms in the addition's formula does
  // not limit how far the count may grow.
  std::set<std::string> added_at(int s) const {
    std::set<std::string> added;
    for (const lesson::Addition& addition : chemistry_.additions) {
      if (addition.scene != s) continue;
      std::map<std::string, int> atoms;
      count_atoms(addition.formula, atoms);
      for (const auto& [element, count] : atoms) added.insert(element);
    }
    return added;
  }

  // Every atom of scene s - 1 has its own atom of the same element in scene s at most the
  // largest step away, and so has every atom of scene s, but for atoms of an element added
  // there: a matching of atom to atom, element by element, so that no two atoms lean on one.
  void check_steps(int s, const std::set<std::string>& added) {
    // Shared by all elements, so that a particle with several of them is reported once per scene.
    std::set<std::pair<int, int>> reported;  // (scene, entry)
    // The elements of scene s are enough: check_story calls this only when no element has lost
    // atoms, so each one of scene s - 1 is here as well.
    for (const auto& [element, count] : elements(s)) {
      std::vector<const Particle*> from;
      std::vector<const Particle*> to;
      for (const Particle& particle : particles_[s - 2]) {
        // One pointer per atom, all standing at the particle's centre: a water molecule enters
        // twice for H and once for O. Its two H may therefore find partners in two different
        // particles.
        for (int k = 0; k < atoms_of(particle, element); ++k) from.push_back(&particle);
      }
      for (const Particle& particle : particles_[s - 1]) {
        for (int k = 0; k < atoms_of(particle, element); ++k) to.push_back(&particle);
      }
      std::vector<int> match_of_from;
      const std::vector<int> match_of_to = match(from, to, match_of_from);
      const auto unmatched_to = std::count(match_of_to.begin(), match_of_to.end(), -1);
      // Holds when every old atom found a partner. With 4 atoms before and 6 now, 2 without a
      // partner give 2 + 4 = 6 and are taken as brought in; 3 give 7, so an old atom is left over
      // too, and both loops below report.
      if (added.contains(element) &&
          static_cast<std::size_t>(unmatched_to) + from.size() == to.size()) {
        continue;  // the atoms brought in have nothing to come from
      }
      for (std::size_t b = 0; b < to.size(); ++b) {
        if (match_of_to[b] < 0) report_jump(*to[b], s, s - 1, reported);
      }
      for (std::size_t a = 0; a < from.size(); ++a) {
        if (match_of_from[a] < 0) report_jump(*from[a], s - 1, s, reported);
      }
    }
  }

  // A largest matching of the atoms `to` to the atoms `from` within the largest step, tried
  // nearest first so that an atom left over is the one that jumped: for each of `to` its
  // partner in `from` or -1, and the other way round in `match_of_from`.
  std::vector<int> match(const std::vector<const Particle*>& from,
                         const std::vector<const Particle*>& to,
                         std::vector<int>& match_of_from) const {
    const auto distance = [](const Particle& a, const Particle& b) {
      return std::hypot(a.x - b.x, a.y - b.y);
    };
    // For each atom of `to`, the indices in `from` that it can reach, nearest first; a distance of
    // exactly the largest step still counts.
    std::vector<std::vector<int>> near(to.size());
    // The large value remains where `from` is empty and puts all such atoms level in the order.
    std::vector<double> nearest(to.size(), 1e9);
    for (std::size_t b = 0; b < to.size(); ++b) {
      for (std::size_t a = 0; a < from.size(); ++a) {
        const double d = distance(*from[a], *to[b]);
        if (d <= step_) near[b].push_back(static_cast<int>(a));
        nearest[b] = std::min(nearest[b], d);
      }
      std::sort(near[b].begin(), near[b].end(), [&](int p, int q) {
        return distance(*from[static_cast<std::size_t>(p)], *to[b]) <
               distance(*from[static_cast<std::size_t>(q)], *to[b]);
      });
    }
    std::vector<std::size_t> order(to.size());
    for (std::size_t b = 0; b < to.size(); ++b) order[b] = b;
    // Stable, so that atoms at equal distances keep the order of the scene's entries and the same
    // data gives the same messages.
    std::stable_sort(order.begin(), order.end(),
                     [&nearest](std::size_t p, std::size_t q) { return nearest[p] < nearest[q]; });
    match_of_from.assign(from.size(), -1);
    std::vector<int> match_of_to(to.size(), -1);
    std::vector<bool> visited;
    // Finds a partner for `b`, if need be by moving earlier pairs. Suppose atom 0 holds partner 0
    // but can also reach partner 1, and atom 1 can reach only partner 0: atom 1 asks for partner
    // 0, atom 0 moves to partner 1, and both are matched. Taking the nearest free partner without
    // such moves would leave atom 1 over.
    const std::function<bool(std::size_t)> augment = [&](std::size_t b) {
      for (const int a : near[b]) {
        // Each partner is tried once per search, which also keeps the recursion from going round
        // in circles.
        if (visited[static_cast<std::size_t>(a)]) continue;
        visited[static_cast<std::size_t>(a)] = true;
        const int other = match_of_from[static_cast<std::size_t>(a)];
        if (other < 0 || augment(static_cast<std::size_t>(other))) {
          // Both tables change together. A previous holder of `a` has by then got its new partner
          // from the inner call, so no atom once matched loses its place.
          match_of_from[static_cast<std::size_t>(a)] = static_cast<int>(b);
          match_of_to[b] = a;
          return true;
        }
      }
      return false;
    };
    for (const std::size_t b : order) {
      // Cleared for each search, since a partner that was a dead end for one atom may serve the
      // next.
      visited.assign(from.size(), false);
      // A failed search changes nothing, and the atom keeps its -1.
      augment(b);
    }
    return match_of_to;
  }

  void report_jump(const Particle& particle, int scene, int other,
                   std::set<std::pair<int, int>>& reported) {
    // The scene belongs to the key because entry numbers start again in each one.
    if (!reported.insert({scene, particle.entry}).second) return;
    data_.report(scene, 0,
                 "the particle " + particle_name(particle.kind) + " at (" +
                     std::to_string(static_cast<int>(particle.x)) + ", " +
                     std::to_string(static_cast<int>(particle.y)) +
                     ") has no particle of its elements within " + std::to_string(step_) +
                     " px in scene " + std::to_string(other) + ": particles never jump");
  }

  // The compartment that holds the particle's centre in scene s, empty for none.
  std::string_view compartment_of(const Particle& particle, int s) const {
    for (const lesson::Compartment& compartment : chemistry_.compartments) {
      if (s < compartment.first || s > compartment.last) continue;
      const lesson::Box& box = compartment.box;
      // The corners of a box are pixels that belong to it, so its far edge lies one further: x1 =
      // 10 and x2 = 19 hold centres from 10.0 to 20.0. Where boxes overlap, the first in the table
      // wins.
      if (particle.x >= box.x1 && particle.x <= box.x2 + 1 && particle.y >= box.y1 &&
          particle.y <= box.y2 + 1) {
        return compartment.name;
      }
    }
    return {};
  }

  // Each ion counts as one whatever its charge. Neutral molecules and electrons are left out.
  int ions_in(std::string_view compartment, int s) const {
    int count = 0;
    for (const Particle& particle : particles_[s - 1]) {
      count += particle.kind->charge != 0 && !particle.atoms.empty() &&
               compartment_of(particle, s) == compartment;
    }
    return count;
  }

  // Reads the scene's entries directly, not particles_, so it works for any sprite number, also
  // one that is no particle.
  int count_of(int s, int sprite) const {
    int count = 0;
    for (const Placement& entry : data_.scene(s)) count += entry.sprite == sprite;
    return count;
  }

  static int atoms_of(const Particle& particle, const std::string& element) {
    const auto found = particle.atoms.find(element);
    return found == particle.atoms.end() ? 0 : found->second;
  }
  // The map is keyed by std::string and cannot look up a string_view directly, hence the copy.
  static int atoms_of(const Particle& particle, std::string_view element) {
    return atoms_of(particle, std::string(element));
  }

  // The first particle of the table that holds `element`, for the messages.
  const lesson::Particle* holding(std::string_view element) const {
    for (const lesson::Particle& particle : chemistry_.particles) {
      std::map<std::string, int> atoms;
      // Particles without a readable formula, electrons among them, are passed over.
      if (count_atoms(particle.formula, atoms) && atoms.contains(std::string(element))) {
        return &particle;
      }
    }
    return nullptr;
  }

  // to_string writes the minus itself, so only a positive number needs its sign added; 0 gets
  // none.
  static std::string signed_number(int n) {
    std::string text = std::to_string(n);
    if (n > 0) text.insert(text.begin(), '+');
    return text;
  }

  static std::string span(const lesson::Run& run) {
    return std::to_string(run.first) + ".." + std::to_string(run.last);
  }

  CheckedLesson& data_;
  const lesson::Chemistry& chemistry_;
  const int step_;
  int one_ion_ = 0;  // the largest charge of one ion of the lesson
  // Scene s is at index s - 1.
  std::array<std::vector<Particle>, kScenes> particles_;
  std::set<int> empty_reported_;  // scenes reported without particles
  std::set<int> checked_pairs_;   // scenes s whose step from s - 1 is checked
};

}  // namespace

// Adds to what `atoms` already holds. The formula is read into a map of its own first, so one that
// fails leaves `atoms` as it was.
bool count_atoms(std::string_view formula, std::map<std::string, int>& atoms) {
  std::size_t i = 0;
  std::map<std::string, int> read;
  // The reader stops at a ")" without an opening one, as in "OH)", and the second test refuses
  // what is left.
  if (!read_formula(formula, i, 1, read, 0) || i != formula.size()) return false;
  for (const auto& [element, count] : read) atoms[element] += count;
  return true;
}

// Null is allowed, so the results of a table lookup can be passed on directly.
std::string particle_name(const lesson::Particle* particle) {
  if (particle == nullptr) return "apparatus";
  std::string name = particle->formula.empty() ? "e" : std::string(particle->formula);
  const int charge = particle->charge;
  if (charge == 0) return name;
  const char sign = charge > 0 ? '+' : '-';
  const int size = std::abs(charge);
  if (size == 1) return name + sign;
  // The space keeps a formula's last digit apart from the charge: SO4 with -2 becomes "SO4 2-",
  // while Cu with +2 is "Cu2+". A single charge has no number and needs no space, as in "NH4+".
  if (!name.empty() && name.back() >= '0' && name.back() <= '9') name += ' ';
  return name + std::to_string(size) + sign;
}

// The rules about change go run by run. Those about one moment go scene by scene, so a scene that
// several runs share is checked once, and a scene that no run plays is left out.
void check_chemistry(CheckedLesson& data) {
  ChemistryRules rules(data);
  rules.check_formulas();
  rules.check_legend_shown();
  for (const lesson::Run& run : data.lesson.runs) {
    rules.check_present(run);
    rules.check_story(run);
  }
  for (int s = 1; s <= kScenes; ++s) {
    if (!data.played(s)) continue;
    rules.check_charge(s);
    rules.check_electrons(s);
    rules.check_pairs(s);
  }
  for (const lesson::Equilibrium& equilibrium : data.lesson.chemistry.equilibria) {
    rules.check_equilibrium(equilibrium);
  }
}

}  // namespace shapes
