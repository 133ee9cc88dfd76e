// The interpretation catalogue: fixed texts read by key.
export * from './planets';
export * from './angles';
export * from './aspects';
export * from './lineMeanings';
export * from './localSpace';
export * from './countries';
export * from '../../shared/mansions';
export * from './levels';
