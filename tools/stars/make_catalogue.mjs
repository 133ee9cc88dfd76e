// Build-time generator of the fixed-star catalogue compiled into the engine.
//
//   node tools/stars/make_catalogue.mjs BSC OUT.cpp
//
// Reads the Yale Bright Star Catalogue, 5th revised edition, as Debian's xplanet package ships
// it (/usr/share/xplanet/stars/BSC: J2000 declination in degrees, right ascension in hours,
// visual magnitude, the Flamsteed/Bayer designation, the BSC and HD numbers), and keeps the
// 50 brightest stars with a designation plus every star named in NAMES below. That file has no
// proper motions, so every star's are written as zero. The output is a C++ table sorted by
// magnitude (then name); the same input always gives the same bytes.
import { readFileSync, writeFileSync, mkdirSync, renameSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { dirname } from 'node:path';

const [bscPath, outPath] = process.argv.slice(2);
if (!bscPath || !outPath) {
  console.error('usage: make_catalogue.mjs BSC OUT.cpp');
  process.exit(2);
}

// Traditional names by Bayer (or Flamsteed) designation as the BSC writes it: three-letter
// Greek letter, component digit or space, constellation. Written for this catalogue.
const NAMES = {
  'Alp CMa': 'Sirius', 'Alp Car': 'Canopus', 'Alp Boo': 'Arcturus', 'Alp1Cen': 'Rigil Kentaurus',
  'Alp2Cen': 'Toliman', 'Alp Lyr': 'Vega', 'Alp Aur': 'Capella', 'Bet Ori': 'Rigel', 'Alp CMi': 'Procyon',
  'Alp Eri': 'Achernar', 'Alp Ori': 'Betelgeuse', 'Bet Cen': 'Hadar', 'Alp Aql': 'Altair', 'Alp Tau': 'Aldebaran',
  'Alp Sco': 'Antares', 'Alp Vir': 'Spica', 'Bet Gem': 'Pollux', 'Alp PsA': 'Fomalhaut', 'Alp Cyg': 'Deneb',
  'Bet Cru': 'Mimosa', 'Alp1Cru': 'Acrux', 'Alp2Cru': 'Acrux B', 'Alp Leo': 'Regulus', 'Eps CMa': 'Adhara',
  'Lam Sco': 'Shaula', 'Gam Cru': 'Gacrux', 'Gam Ori': 'Bellatrix', 'Bet Tau': 'Elnath', 'Bet Car': 'Miaplacidus',
  'Eps Ori': 'Alnilam', 'Alp Gru': 'Alnair', 'Eps UMa': 'Alioth', 'Gam2Vel': 'Regor', 'Alp Per': 'Mirfak',
  'Alp UMa': 'Dubhe', 'Del CMa': 'Wezen', 'Eps Sgr': 'Kaus Australis', 'Eta UMa': 'Alkaid', 'Eps Car': 'Avior',
  'The Sco': 'Sargas', 'Bet Aur': 'Menkalinan', 'Alp TrA': 'Atria', 'Gam Gem': 'Alhena', 'Alp Pav': 'Peacock',
  'Del Vel': 'Alsephina', 'Alp Hya': 'Alphard', 'Alp Gem': 'Castor', 'Bet CMa': 'Mirzam', 'Alp Ari': 'Hamal',
  'Alp UMi': 'Polaris', 'Sig Sgr': 'Nunki', 'Bet Cet': 'Diphda', 'Zet Ori': 'Alnitak', 'Kap Ori': 'Saiph',
  'Alp And': 'Alpheratz', 'Bet And': 'Mirach', 'The Cen': 'Menkent', 'Alp Oph': 'Rasalhague', 'Bet UMi': 'Kochab',
  'Bet Gru': 'Tiaki', 'Bet Per': 'Algol', 'Bet Leo': 'Denebola', 'Gam1Leo': 'Algieba', 'Eta Tau': 'Alcyone',
  'Eps Vir': 'Vindemiatrix', 'Del Leo': 'Zosma', 'Alp Peg': 'Markab', 'Bet Peg': 'Scheat', 'Gam Peg': 'Algenib',
  'Del Cap': 'Deneb Algedi', 'Alp2Lib': 'Zubenelgenubi', 'Bet Lib': 'Zubeneschamali', 'Alp Ser': 'Unukalhai',
  'Alp CrB': 'Alphecca', 'Alp Aqr': 'Sadalmelik', 'Bet Aqr': 'Sadalsuud', 'Alp Cas': 'Schedar', 'Bet Cas': 'Caph',
  'Alp1Her': 'Rasalgethi', 'Bet1Cyg': 'Albireo', 'Del Crv': 'Algorab', 'Alp Crt': 'Alkes', 'Del Ori': 'Mintaka',
  'Del Sco': 'Dschubba', 'Bet1Sco': 'Acrab', 'Alp Cet': 'Menkar', 'Alp Dra': 'Thuban', 'Gam Dra': 'Eltanin',
  'Eps Peg': 'Enif', 'Eta Oph': 'Sabik', 'Alp Lep': 'Arneb', 'Alp Col': 'Phact', 'Alp Phe': 'Ankaa',
  'Lam Vel': 'Suhail', 'Bet UMa': 'Merak', 'Gam UMa': 'Phecda', 'Del UMa': 'Megrez', 'Gam Vir': 'Porrima',
  'Gam Cnc': 'Asellus Borealis', 'Del Cnc': 'Asellus Australis', 'Alp Cnc': 'Acubens', 'Gam Cap': 'Nashira',
  'Alp Psc': 'Alrescha', 'Bet Ari': 'Sheratan', 'Gam Tau': 'Prima Hyadum', 'Eps Tau': 'Ain', 'Del Gem': 'Wasat',
  'Eps Gem': 'Mebsuta', 'Eta Gem': 'Propus', 'Zet Sgr': 'Ascella', 'Lam Sgr': 'Kaus Borealis', 'Del Sgr': 'Kaus Media',
  'Eps Oph': 'Yed Posterior', 'Del Oph': 'Yed Prior', 'Bet Oph': 'Cebalrai', 'Gam Crv': 'Gienah',
  'Bet Crv': 'Kraz', 'Eta Vir': 'Zaniah', 'The Leo': 'Chertan', 'Ups Sco': 'Lesath', 'Bet Dra': 'Rastaban',
};

// IAU abbreviations to constellation names.
const CONSTELLATIONS = {
  And: 'Andromeda', Ant: 'Antlia', Aps: 'Apus', Aqr: 'Aquarius', Aql: 'Aquila', Ara: 'Ara', Ari: 'Aries',
  Aur: 'Auriga', Boo: 'Boötes', Cae: 'Caelum', Cam: 'Camelopardalis', Cnc: 'Cancer', CVn: 'Canes Venatici',
  CMa: 'Canis Major', CMi: 'Canis Minor', Cap: 'Capricornus', Car: 'Carina', Cas: 'Cassiopeia', Cen: 'Centaurus',
  Cep: 'Cepheus', Cet: 'Cetus', Cha: 'Chamaeleon', Cir: 'Circinus', Col: 'Columba', Com: 'Coma Berenices',
  CrA: 'Corona Australis', CrB: 'Corona Borealis', Crv: 'Corvus', Crt: 'Crater', Cru: 'Crux', Cyg: 'Cygnus',
  Del: 'Delphinus', Dor: 'Dorado', Dra: 'Draco', Equ: 'Equuleus', Eri: 'Eridanus', For: 'Fornax', Gem: 'Gemini',
  Gru: 'Grus', Her: 'Hercules', Hor: 'Horologium', Hya: 'Hydra', Hyi: 'Hydrus', Ind: 'Indus', Lac: 'Lacerta',
  Leo: 'Leo', LMi: 'Leo Minor', Lep: 'Lepus', Lib: 'Libra', Lup: 'Lupus', Lyn: 'Lynx', Lyr: 'Lyra', Men: 'Mensa',
  Mic: 'Microscopium', Mon: 'Monoceros', Mus: 'Musca', Nor: 'Norma', Oct: 'Octans', Oph: 'Ophiuchus', Ori: 'Orion',
  Pav: 'Pavo', Peg: 'Pegasus', Per: 'Perseus', Phe: 'Phoenix', Pic: 'Pictor', Psc: 'Pisces', PsA: 'Piscis Austrinus',
  Pup: 'Puppis', Pyx: 'Pyxis', Ret: 'Reticulum', Sge: 'Sagitta', Sgr: 'Sagittarius', Sco: 'Scorpius', Scl: 'Sculptor',
  Sct: 'Scutum', Ser: 'Serpens', Sex: 'Sextans', Tau: 'Taurus', Tel: 'Telescopium', Tri: 'Triangulum',
  TrA: 'Triangulum Australe', Tuc: 'Tucana', UMa: 'Ursa Major', UMi: 'Ursa Minor', Vel: 'Vela', Vir: 'Virgo',
  Vol: 'Volans', Vul: 'Vulpecula',
};

// The catalogue file of Debian xplanet 1.3.1 (bookworm): another file would change the table.
const PINNED_SHA256 = '0a77471dbac7c792dd2b37b2520d760909436bef03d0f1cec9a343cee8b7f8cb';
const bscBytes = readFileSync(bscPath);
const digest = createHash('sha256').update(bscBytes).digest('hex');
if (digest !== PINNED_SHA256) {
  console.error(`stars: ${bscPath} is not the pinned Bright Star Catalogue of Debian xplanet 1.3.1 (sha256 ${digest})`);
  process.exit(1);
}

const rows = [];
for (const line of bscBytes.toString('utf8').split('\n')) {
  if (!line.trim() || line.startsWith('#')) continue;
  const m = /^\s*(-?[\d.]+)\s+([\d.]+)\s+(-?[\d.]+)\s+"(.{10})"\s+(\d+)\s+(\d+)/.exec(line);
  if (!m) throw new Error(`unreadable BSC line: ${line}`);
  const desig = m[4].slice(3);
  const con = desig.slice(4).trim();
  rows.push({ dec: +m[1], raHours: +m[2], mag: +m[3], desig, bayer: desig.slice(0, 3).trim(), con, bsc: +m[5], hd: +m[6] });
}

// The brightest entry of a designation stands for it (the BSC lists components apart).
const byDesig = new Map();
for (const r of rows) {
  if (!r.bayer || !CONSTELLATIONS[r.con]) continue;
  const prev = byDesig.get(r.desig);
  if (!prev || r.mag < prev.mag) byDesig.set(r.desig, r);
}

const chosen = new Map();
const brightest = [...byDesig.values()].sort((a, b) => a.mag - b.mag || a.bsc - b.bsc).slice(0, 50);
for (const r of brightest) {
  if (!NAMES[r.desig]) throw new Error(`no name for bright star ${r.desig} (BSC ${r.bsc})`);
  chosen.set(r.desig, r);
}
for (const desig of Object.keys(NAMES)) {
  const r = byDesig.get(desig);
  if (!r) throw new Error(`named star ${NAMES[desig]} (${desig}) is not in the catalogue`);
  chosen.set(desig, r);
}

const stars = [...chosen.values()]
  .map((r) => ({ ...r, name: NAMES[r.desig] }))
  .sort((a, b) => a.mag - b.mag || a.name.localeCompare(b.name));
const names = new Set();
for (const s of stars) {
  if (names.has(s.name.toLowerCase())) throw new Error(`duplicate star name ${s.name}`);
  names.add(s.name.toLowerCase());
}

const q = (s) => JSON.stringify(s);
let out = '// Generated by tools/stars/make_catalogue.mjs from the Yale Bright Star Catalogue (5th revised\n';
out += '// edition) as Debian\'s xplanet package ships it. Do not edit.\n';
out += '#include "astro/stars.hpp"\n\nnamespace lineatlas::stars_detail {\n\n';
out += `extern const CatalogueStar kCatalogue[] = {\n`;
for (const s of stars) {
  const designation = `${s.desig.slice(0, 3)}${s.desig[3] === ' ' ? '' : s.desig[3]} ${s.con}`;
  out += `    {${q(s.name)}, ${q(designation)}, ${q(CONSTELLATIONS[s.con])}, ${s.mag.toFixed(2)}, ${(s.raHours * 15).toFixed(6)}, ${s.dec.toFixed(4)}, 0.0, 0.0, ${s.bsc}},\n`;
}
out += `};\nextern const std::size_t kCatalogueSize = ${stars.length};\n\n}  // namespace lineatlas::stars_detail\n`;
mkdirSync(dirname(outPath), { recursive: true });
writeFileSync(`${outPath}.tmp`, out);
renameSync(`${outPath}.tmp`, outPath);
console.log(`stars: ${stars.length} stars`);
