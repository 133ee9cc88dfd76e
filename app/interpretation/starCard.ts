// The star card: what a clicked fixed star's line says — the star, where it stands in the sky,
// its brightness, its traditional nature and what the angle brings out.
import type { StarEntry, StarPosition } from '../engine/records';
import type { LineTypeName } from '../shared/bodies';

/** Each named star's traditional nature, as this catalogue reads it. */
export const STAR_NATURES: Readonly<Record<string, string>> = {
  Sirius: 'The brightest star of the night sky, the Dog Star. Burning ambition and devotion; fame and honour that come with heat and intensity.',
  Canopus: 'The steersman of the southern ship. Guidance on long voyages, education and piety; a name that travels far.',
  Arcturus: 'The guardian of the Bear. A pathfinder who prospers by going another way; riches and renown through self-determination.',
  'Rigil Kentaurus': 'The foot of the Centaur. Friendship, learning and a helping hand; the wise teacher who heals as well as fights.',
  Vega: 'The falling eagle of the Lyre. Charisma, art and a magical touch; brilliant gifts that can turn fleeting if vanity rules.',
  Capella: 'The little she-goat. Curiosity, eagerness to learn and honours from those in authority; a restless but kindly mind.',
  Rigel: 'The foot of Orion. Teaching, building and the drive to rise through knowledge; lasting success from sustained effort.',
  Procyon: 'The little dog that rises before Sirius. Quick advancement and sudden activity; gains that want care to keep.',
  Achernar: "The river's end. Success in public life and in faith; a steady flow of good fortune to the patient.",
  Betelgeuse: "Orion's shoulder. Martial success, fortune and lasting honours; strength that wins without needing to boast.",
  Hadar: 'The second foot of the Centaur. Health, friendship and moral authority; a stand taken for others.',
  Altair: 'The flying eagle. Boldness, confidence and a sudden rise; courage that reaches high and can overreach.',
  Aldebaran: 'The eye of the Bull and a royal star, watcher of the east. Integrity, eloquence and success, kept only by keeping one\'s word.',
  Antares: 'The heart of the Scorpion, rival of Mars, royal star of the west. Intensity, courage and obsession; great victories at the risk of excess.',
  Spica: 'The ear of wheat in the Virgin\'s hand. A gift, talent and protection; the most benefic of the stars, bringing success and brilliance.',
  Pollux: 'The immortal twin. Courage, sport and a sharp, spirited tongue; a fighter who must choose his battles.',
  Fomalhaut: 'The mouth of the Southern Fish, royal star of the south. Idealism and inspiration; a dream realised if it stays pure.',
  Deneb: 'The tail of the Swan. A keen intelligence, art and a gift for learning; a soaring talent that looks far.',
  Acrux: 'The foot of the Southern Cross. Ceremony, faith and ritual; a link with what is sacred.',
  Regulus: 'The heart of the Lion, the royal star of the north. Honour, leadership and success, held only while one forgoes revenge.',
  Adhara: 'The virgins of the Great Dog. Persistence and a voice for the overlooked; strength that gathers slowly.',
  Shaula: 'The sting of the Scorpion. Sharp wit and sudden action; a striking force best aimed with care.',
  Bellatrix: 'The female warrior. Quick decision, command and a public voice; honour gained swiftly and as swiftly tested.',
  Elnath: 'The tip of the Bull\'s horn. Fortune and eminence; a practical push that breaks through.',
  Alnilam: 'The string of pearls in Orion\'s belt. Public honour that is brief and brilliant; fame that must be renewed.',
  Alioth: 'A star of the Great Bear. Determined, practical and bold; the weight of a grounded resolve.',
  Dubhe: 'The back of the Great Bear. Maternal care and protection; a strong force that shelters others.',
  Mirfak: 'The elbow of Perseus. Action and the will to pursue a goal; the hero\'s fighting spirit.',
  Alkaid: 'The leader of the mourners in the Great Bear. Activity, drive and a sense of mortality; a spur to act while there is time.',
  Sargas: 'The tail of the Scorpion. Caution and containment; power that matures through discipline.',
  Alhena: 'The brand on the foot of the twins. A mission, a cause and a life given to it; the mark of a calling.',
  Alphard: 'The solitary one, heart of the Hydra. Passion and wisdom in art and music; strong feelings that seek their own course.',
  Castor: 'The mortal twin. Keen intellect, writing and wit; success that comes and goes with the fortunes of others.',
  Hamal: 'The head of the Ram. Independence, self-reliance and the will to lead; an urge to be first.',
  Nunki: 'The star on the arrow of the Archer. Truthfulness and command; a voice that carries conviction.',
  Polaris: 'The pole star, the fixed point of the sky. Direction, steadfastness and a sense of the sacred; the guide when all else turns.',
  Diphda: 'The tail of the Sea Monster. Transformation through hardship; strength that grows from setbacks.',
  Alpheratz: 'The head of Andromeda. Freedom, independence and a love of movement; honour and wealth.',
  Mirach: 'The girdle of Andromeda. Kindness, beauty and a forgiving nature; love and good fortune through relationships.',
  Rasalhague: 'The head of the serpent-bearer. Healing, learning and a wide mind; the study that cures.',
  Algol: 'The head of Medusa, the demon star. Raw passion and strong emotion; power to be faced and transformed rather than fled.',
  Denebola: 'The tail of the Lion. Going against the current, reform and a critical eye; success that is won against the grain.',
  Alphecca: 'The gem of the Northern Crown. Dignity, artistic gifts and honour; a treasure that wants to be shared.',
  Eltanin: 'The eye of the Dragon. Vision, writing and the keeping of wisdom; a watchful, enduring mind.',
  Schedar: 'The breast of Cassiopeia. Dignity, authority and a sense of position; the regal bearing that commands.',
  Enif: 'The nose of the winged horse. A quick wit, enthusiasm and ambition; a leap that can lift or unseat.',
  Scheat: 'The leg of the winged horse. Independent thinking and an inventive, unsettled mind; originality that questions.',
  Markab: 'The saddle of the winged horse. Honour, riches and a steady seat; stability after a struggle.',
  Menkar: 'The jaw of the Sea Monster. The collective and its undercurrents; a voice that speaks for many.',
  Zosma: 'The back of the Lion. Sensitivity to others\' pain; the helper and the healer who has known hardship.',
  Algieba: 'The mane of the Lion. Boldness, pride and a love of display; confidence that must keep its warmth.',
  Zubenelgenubi: 'The southern claw of the Scorpion, in the Scales. Social reform and a call for justice; fairness that costs.',
  Zubeneschamali: 'The northern claw of the Scorpion, in the Scales. Honour, ambition and a good reputation; high aims well rewarded.',
  Acrab: 'The forehead of the Scorpion. Determination and insight; a quiet power that prevails.',
  Unukalhai: 'The neck of the Serpent. Strong will and resistance to control; a force that tests and hardens.',
  Vindemiatrix: 'The grape gatherer of the Virgin. Harvest, gathering and a wise, perhaps sober view; the fruits of careful work.',
  Alcyone: 'The brightest of the Pleiades. Vision and ambition tempered by sorrow; the seer who sees both what is lost and what is gained.',
  'Deneb Algedi': 'The tail of the Sea-Goat. Justice, law and the weighing of right and wrong; a balance of sorrow and joy.',
  Sadalsuud: 'The luckiest of the lucky in the Water-Bearer. Good fortune, renewal and quiet success.',
  Sadalmelik: 'The lucky one of the king. Persistence, good fortune and a spiritual streak; steady gains.',
  Algorab: 'The wing of the Raven. A sharp, calculating intelligence; cleverness that must mind its ethics.',
  Gienah: 'The right wing of the Raven. Inventiveness, curiosity and restless movement; a mind that will not settle.',
  Kraz: 'The foot of the Raven. Tenacity and endurance; fortune that comes to those who stay.',
  Rastaban: 'The head of the Dragon. Watchfulness and a hard-won perspective; insight through adversity.',
  Albireo: 'The beak of the Swan. Beauty, grace and a gentle character; a love of what is fine.',
  Thuban: 'The old pole star in the Dragon. Guardianship of treasure and of knowledge; wealth to be looked after.',
  Rasalgethi: 'The head of the kneeling Hercules. Order, control and a sense of the balance of things; strength that kneels to rise.',
  'Asellus Borealis': 'The northern donkey of the Crab. Patience, care and responsibility; a helper who bears the load.',
  'Asellus Australis': 'The southern donkey of the Crab. Kindness, charity and the drive to help; strength in serving.',
  Acubens: 'The claw of the Crab. Tenacity and holding on; a grip that can keep or can constrict.',
  Alkes: 'The cup of the Crater. The vessel of feeling and of gifts; talents to be carried and poured out.',
  Porrima: 'The goddess of prophecy in the Virgin. Refinement, courtesy and foresight; the reward of good manners.',
  'Prima Hyadum': 'The first of the Hyades. Fullness, shared purpose and the power of community; rain that brings growth.',
  Ain: 'The eye of the Bull among the Hyades. Keen sight and a sharp judgement; clarity that leads.',
  Mebsuta: 'The outstretched paw of the twins. Reaching out to others; a capacity to bring people together.',
  Wasat: 'The middle of the twins. Mental force and a strong will in argument; a mind that pushes through.',
  Propus: 'The forward foot of the twins. Eloquence and success; a step that goes first.',
  Nashira: 'The bringer of good tidings in the Sea-Goat. Endurance, then reward; good news after trial.',
  Alrescha: 'The knot of the two Fishes. Bringing things together, reconciliation and binding ties.',
  Chertan: 'The hip of the Lion. Stress that teaches; ease found through effort.',
  Algenib: 'The wing of the winged horse. Independence and a sharp, determined mind; the push to act.',
  'Kaus Australis': 'The southern part of the Archer\'s bow. Leadership and aim; the power to direct one\'s force.',
  'Kaus Media': 'The middle of the Archer\'s bow. A spirited, determined stance; aim held steady.',
  'Kaus Borealis': 'The northern part of the Archer\'s bow. Idealism and a principled stand; leadership by example.',
  Ascella: 'The armpit of the Archer. Good fortune and happiness; support that lifts.',
  Lesath: 'The stinger of the Scorpion. Danger met with boldness; a sharp edge to manage.',
  Dschubba: 'The forehead of the Scorpion. A bold, forthright nature; influence through frankness.',
  'Yed Prior': 'The hand of the serpent-bearer. Passion and a stubborn will; the healer\'s firm grip.',
  Sabik: 'The knee of the serpent-bearer. Honesty and morals tested; the upright path through confusion.',
  Menkalinan: 'The shoulder of the charioteer. Honour and riches; a steady hand on the reins.',
  Mintaka: 'The belt of Orion. Good fortune and a turn for the better; luck and balance in action.',
  Alnitak: 'The girdle of Orion. Courage and distinction; strength that binds.',
  Saiph: 'The sword of Orion. Commitment and a cutting resolve; what is begun is finished.',
  Caph: 'The hand of Cassiopeia. Refinement and a compelling presence; grace that commands attention.',
  Kochab: 'The guardian of the pole. Determination and endurance; the protector who keeps the course.',
  Merak: 'The loins of the Great Bear. Authority and leadership; a power that commands respect.',
  Phecda: 'The thigh of the Great Bear. Persistence and a protective instinct; the keeper of the home.',
  Megrez: 'The root of the Great Bear\'s tail. Strength and steadiness; the joint that holds the rest.',
  Sheratan: 'The horn of the Ram. Boldness and the first step; a venture begun with force.',
};

export const NO_NATURE_TEXT = 'The catalogue has no traditional reading of this star.';

export interface StarCardContent {
  /** "Regulus MC" */
  title: string;
  name: string;
  /** "Leo · α Leo" style: the constellation and the catalogue designation */
  constellation: string;
  designation: string;
  /** "Magnitude 1.35" */
  magnitude: string;
  nature: string;
  /** what the angle stands for, with the angle named */
  angle: { name: string; text: string } | null;
}

const ANGLE_NAMES: Record<LineTypeName, string> = { MC: 'Midheaven', IC: 'Imum Coeli', ASC: 'Ascendant', DSC: 'Descendant' };
// Where a star on each angle is felt.
const ANGLE_TEXTS: Record<LineTypeName, string> = {
  MC: 'Culminating here, the star colours career, reputation and public standing.',
  IC: 'Under the feet here, the star colours home, roots and the private life.',
  ASC: 'Rising here, the star colours the body, the temperament and how one meets the world.',
  DSC: 'Setting here, the star colours partners, open rivals and close relationships.',
};

/** The star card of a star line: the star's name and angle, and its place in the catalogue when
 *  known (the star's record from its line result or the catalogue). */
export function starCard(name: string, lineType: string | undefined, star: StarPosition | StarEntry | null | undefined): StarCardContent {
  const angle = lineType && lineType in ANGLE_NAMES ? (lineType as LineTypeName) : null;
  return {
    title: angle ? `${name} ${angle}` : name,
    name,
    constellation: star?.constellation ?? '',
    designation: star?.designation ?? '',
    magnitude: star && Number.isFinite(star.magnitude) ? `Magnitude ${star.magnitude.toFixed(2)}` : '',
    nature: STAR_NATURES[name] ?? NO_NATURE_TEXT,
    angle: angle ? { name: `${name} on the ${ANGLE_NAMES[angle]}`, text: ANGLE_TEXTS[angle] } : null,
  };
}
