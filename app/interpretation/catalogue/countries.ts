// Country names live with the shared vocabulary (the place search uses them too).
export { COUNTRY_CODES_WITH_NAMES, countryName } from '../../shared/countries';
